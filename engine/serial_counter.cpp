#include "serial_counter.h"

#include <algorithm>

#include "advance.h"
#include "check_char.h"

namespace corvane {
namespace {

constexpr const char* kDigits = SerialCounter::kDigitChars;

// Digit value of an upper-case digit of the radix, or -1.
template <int Radix>
constexpr std::array<std::int8_t, 256> MakeDigitValues() {
  std::array<std::int8_t, 256> values{};
  for (auto& v : values) v = -1;
  for (int d = 0; d < Radix; ++d) values[static_cast<unsigned char>(kDigits[d])] = static_cast<std::int8_t>(d);
  return values;
}
template <int Radix>
constexpr auto kValues = MakeDigitValues<Radix>();

template <int Radix>
int DigitAt(const std::string& text, std::size_t i) {
  return kValues<Radix>[static_cast<unsigned char>(text[i])];
}

}  // namespace

SerialCounter::SerialCounter(std::string_view start, SerialMode mode, std::int32_t step)
    : mode_(mode), luhn_(&LuhnTableOf(mode)), radix_(RadixOf(mode)), step_(step) {
  auto magnitude = static_cast<std::uint64_t>(step < 0 ? -static_cast<std::int64_t>(step) : step);
  while (magnitude != 0) {
    step_digits_[step_length_++] = static_cast<std::uint8_t>(magnitude % static_cast<std::uint64_t>(radix_));
    magnitude /= static_cast<std::uint64_t>(radix_);
  }
  digit_value_ = radix_ == 10 ? kValues<10> : kValues<16>;
  Reset(std::string(start));
}

void SerialCounter::Reset(std::string body) {
  body_size_ = body.size();
  entry_ = std::move(body);
  digits_only_ = body_size_ > 0;
  sum_ = 0;
  for (std::size_t i = 0; i < body_size_ && digits_only_; ++i) {
    const int d = radix_ == 10 ? DigitAt<10>(entry_, i) : DigitAt<16>(entry_, i);
    if (d < 0) {
      digits_only_ = false;
    } else {
      sum_ += Part(i, d);
    }
  }
  entry_.reserve(std::max(body_size_ + 1, kCopyWidth));
  if (digits_only_) {
    WriteCheckChar();
  } else {
    entry_ += ComputeCheckChar(entry_, mode_);
  }
  has_check_ = entry_.size() > body_size_;

  PrepareLastDigitStep();
}

// A step of one digit, in place on the last digit, while no carry or
// borrow leaves it (a borrow in radix 16 may shorten the text, and the slow
// path handles that).
void SerialCounter::PrepareLastDigitStep() {
  last_digit_step_ = 0;
  if (!digits_only_ || step_ == 0 || step_ <= -radix_ || step_ >= radix_) return;
  last_digit_step_ = step_;
  const std::size_t last = body_size_ - 1;
  if (contributions_for_ != body_size_) {  // they depend on the last position only
    contributions_for_ = body_size_;
    for (int d = 0; d < radix_; ++d) {
      last_contribution_[static_cast<std::size_t>(d)] =
          Part(last, d);
    }
    // The check character for each sum of the rest modulo the radix and
    // each last digit, whose part is below the radix.
    for (int base = 0; base < radix_; ++base) {
      for (int d = 0; d < radix_; ++d) {
        int r = base + last_contribution_[static_cast<std::size_t>(d)];
        if (r >= radix_) r -= radix_;
        check_table_[static_cast<std::size_t>(base)][static_cast<std::size_t>(d)] =
            CheckCharOfSum(static_cast<std::uint64_t>(r), mode_);
      }
    }
  }
  last_digit_ = digit_value_[static_cast<unsigned char>(entry_[last])];
  base_sum_ = sum_ - last_contribution_[static_cast<std::size_t>(last_digit_)];
  const auto u = static_cast<std::uint64_t>(base_sum_);
  check_for_digit_ = check_table_[radix_ == 16 ? u % 16 : u % 10].data();
}

void SerialCounter::WriteCheckChar() {
  if (body_size_ < kMinimumBodyLength) return;
  const char check = CheckCharOfSum(static_cast<std::uint64_t>(sum_), mode_);
  if (entry_.size() == body_size_) {
    entry_.push_back(check);
  } else {
    entry_[body_size_] = check;
  }
}

void SerialCounter::Sync() const {
  if (last_digit_step_ == 0) return;
  sum_ = base_sum_ + last_contribution_[static_cast<std::size_t>(last_digit_)];
  entry_[body_size_ - 1] = kDigitChars[last_digit_];
  if (has_check_) entry_[body_size_] = CheckCharOfSum(static_cast<std::uint64_t>(sum_), mode_);
}

void SerialCounter::AdvanceSlowly() {
  Sync();
  if (digits_only_) {
    if (radix_ == 10) {
      step_ >= 0 ? AddInPlace<10>() : SubtractInPlace<10>();
    } else {
      step_ >= 0 ? AddInPlace<16>() : SubtractInPlace<16>();
    }
    PrepareLastDigitStep();
    return;
  }
  Reset(AdvanceSerial(body(), radix_, step_));
}

template <int Radix>
void SerialCounter::AddInPlace() {
  char* digits = entry_.data();
  int carry = 0;
  std::size_t k = 0;
  std::size_t i = body_size_;
  while ((k < step_length_ || carry != 0) && i > 0) {
    --i;
    const int old_digit = kValues<Radix>[static_cast<unsigned char>(digits[i])];
    int new_digit = old_digit + carry + (k < step_length_ ? step_digits_[k] : 0);
    ++k;
    carry = new_digit >= Radix;
    if (carry) new_digit -= Radix;
    if (new_digit != old_digit) {
      sum_ += Part(i, new_digit) - Part(i, old_digit);
      digits[i] = kDigits[new_digit];
    }
  }
  if (i == 0 && (k < step_length_ || carry != 0) && Radix == 10) {
    // The number has outgrown the text: in radix 10 the decimal form stands
    // whole, the digits that did not fit in front of the text.
    std::string grown;
    std::uint64_t rest = static_cast<std::uint64_t>(carry);
    std::uint64_t scale = 1;
    for (; k < step_length_; ++k) {
      rest += step_digits_[k] * scale;
      scale *= Radix;
    }
    grown = std::to_string(rest);
    grown.append(digits, body_size_);
    Reset(std::move(grown));
    return;
  }
  // In radix 16 the digits beyond the text are cut off (modulo 16^length).
  WriteCheckChar();
}

template <int Radix>
void SerialCounter::SubtractInPlace() {
  char* digits = entry_.data();
  const std::size_t length = body_size_;
  // Leading zeros as serial advance counts them (none for a single byte).
  std::size_t zeros = 0;
  if (Radix == 16 && length >= 2) {
    while (zeros < length && digits[zeros] == '0') ++zeros;
  }
  int borrow = 0;
  std::size_t k = 0;
  std::size_t i = length;
  while ((k < step_length_ || borrow != 0) && i > 0) {
    --i;
    const int old_digit = kValues<Radix>[static_cast<unsigned char>(digits[i])];
    int new_digit = old_digit - borrow - (k < step_length_ ? step_digits_[k] : 0);
    ++k;
    borrow = new_digit < 0;
    if (borrow) new_digit += Radix;
    if (new_digit != old_digit) {
      sum_ += Part(i, new_digit) - Part(i, old_digit);
      digits[i] = kDigits[new_digit];
    }
  }
  if (k < step_length_ || borrow != 0) {  // below zero
    Reset(std::string(kAdvanceFailure));
    return;
  }
  if (Radix == 16) {
    // A smaller number is not padded back in radix 16: the result is the
    // old leading zeros followed by the new digits without leading zeros.
    std::size_t new_zeros = 0;
    while (new_zeros + 1 < length && digits[new_zeros] == '0') ++new_zeros;
    if (zeros + (length - new_zeros) < length) {
      Reset(std::string(zeros, '0') + std::string(digits + new_zeros, length - new_zeros));
      return;
    }
  }
  WriteCheckChar();
}

}  // namespace corvane
