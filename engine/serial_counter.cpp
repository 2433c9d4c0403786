#include "serial_counter.h"

#include <array>

#include "advance.h"
#include "check_char.h"

namespace corvane {
namespace {

constexpr char kDigits[] = "0123456789ABCDEF";

// Digit value of an upper-case digit of the radix, or -1.
constexpr std::array<std::int8_t, 256> MakeDigitValues(int radix) {
  std::array<std::int8_t, 256> values{};
  for (auto& v : values) v = -1;
  for (int d = 0; d < radix; ++d) values[static_cast<unsigned char>(kDigits[d])] = static_cast<std::int8_t>(d);
  return values;
}
constexpr auto kDecimalValues = MakeDigitValues(10);
constexpr auto kHexValues = MakeDigitValues(16);

// What digit d adds to the Luhn sum at a 0-based index (odd positions are
// the even indexes).
constexpr int Contribution(std::size_t index, int digit, int radix) {
  if (index % 2 == 0) return digit;
  const int doubled = 2 * digit;
  return doubled < radix ? doubled : doubled - (radix - 1);
}

}  // namespace

SerialCounter::SerialCounter(std::string_view start, SerialMode mode, std::int32_t step)
    : mode_(mode), radix_(RadixOf(mode)), step_(step) {
  Reset(std::string(start));
}

void SerialCounter::Reset(std::string body) {
  body_size_ = body.size();
  entry_ = std::move(body);
  const auto& values = radix_ == 10 ? kDecimalValues : kHexValues;
  digits_only_ = body_size_ > 0;
  sum_ = 0;
  for (std::size_t i = 0; i < body_size_ && digits_only_; ++i) {
    const int d = values[static_cast<unsigned char>(entry_[i])];
    if (d < 0) {
      digits_only_ = false;
    } else {
      sum_ += static_cast<std::uint64_t>(Contribution(i, d, radix_));
    }
  }
  if (digits_only_) {
    WriteCheckChar();
  } else {
    entry_ += ComputeCheckChar(entry_, mode_);
  }
}

void SerialCounter::WriteCheckChar() {
  entry_.resize(body_size_);
  if (body_size_ < kMinimumBodyLength) return;
  const auto r = static_cast<int>(sum_ % static_cast<std::uint64_t>(radix_));
  entry_.push_back(kDigits[r == 0 ? 0 : radix_ - r]);
}

void SerialCounter::AddToSum(std::size_t position, int old_digit, int new_digit) {
  sum_ += static_cast<std::uint64_t>(Contribution(position, new_digit, radix_));
  sum_ -= static_cast<std::uint64_t>(Contribution(position, old_digit, radix_));
}

void SerialCounter::Advance() {
  if (digits_only_ && AdvanceInPlace()) return;
  Reset(AdvanceSerial(body(), radix_, step_));
}

bool SerialCounter::AdvanceInPlace() {
  const auto& values = radix_ == 10 ? kDecimalValues : kHexValues;
  const auto radix = static_cast<std::uint64_t>(radix_);
  const std::size_t length = body_size_;
  char* digits = entry_.data();

  // Leading zeros as serial advance counts them (none for a single byte).
  std::size_t zeros = 0;
  if (radix_ == 16 && step_ < 0 && length >= 2) {
    while (zeros < length && digits[zeros] == '0') ++zeros;
  }

  if (step_ >= 0) {
    std::uint64_t carry = static_cast<std::uint64_t>(step_);
    for (std::size_t i = length; carry != 0 && i-- > 0;) {
      const int old_digit = values[static_cast<unsigned char>(digits[i])];
      const std::uint64_t t = static_cast<std::uint64_t>(old_digit) + carry;
      const int new_digit = static_cast<int>(t % radix);
      carry = t / radix;
      if (new_digit != old_digit) {
        AddToSum(i, old_digit, new_digit);
        digits[i] = kDigits[new_digit];
      }
    }
    if (carry != 0 && radix_ == 10) {
      // The number has outgrown the text: the decimal form stands whole.
      std::string grown = std::to_string(carry);
      grown.append(digits, length);
      Reset(std::move(grown));
      return true;
    }
    // In radix 16 the carry out of the text is cut off (modulo 16^length).
    WriteCheckChar();
    return true;
  }

  std::uint64_t borrow = 0u - static_cast<std::uint64_t>(static_cast<std::int64_t>(step_));
  for (std::size_t i = length; borrow != 0 && i-- > 0;) {
    const int old_digit = values[static_cast<unsigned char>(digits[i])];
    const auto take = static_cast<int>(borrow % radix);
    borrow /= radix;
    int new_digit = old_digit - take;
    if (new_digit < 0) {
      new_digit += radix_;
      ++borrow;
    }
    if (new_digit != old_digit) {
      AddToSum(i, old_digit, new_digit);
      digits[i] = kDigits[new_digit];
    }
  }
  if (borrow != 0) {  // below zero
    Reset(std::string(kAdvanceFailure));
    return true;
  }
  if (radix_ == 16) {
    // A smaller number is not padded back in radix 16: the result is the
    // old leading zeros followed by the new digits without leading zeros.
    std::size_t new_zeros = 0;
    while (new_zeros + 1 < length && digits[new_zeros] == '0') ++new_zeros;
    const std::size_t result_length = zeros + (length - new_zeros);
    if (result_length < length) {
      Reset(std::string(zeros, '0') + std::string(digits + new_zeros, length - new_zeros));
      return true;
    }
  }
  WriteCheckChar();
  return true;
}

}  // namespace corvane
