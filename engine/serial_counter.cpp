#include "serial_counter.h"

#include <algorithm>
#include <cstring>

#include "advance.h"
#include "check_char.h"
#include "pair_run.h"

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

// The two digit characters of every value below Radix², high digit first:
// "00", "01", ... for each value v at [2v] and [2v + 1].
template <int Radix>
constexpr std::array<char, 2 * Radix * Radix> MakePairChars() {
  std::array<char, 2 * Radix * Radix> chars{};
  for (int v = 0; v < Radix * Radix; ++v) {
    chars[static_cast<std::size_t>(2 * v)] = kDigits[v / Radix];
    chars[static_cast<std::size_t>(2 * v + 1)] = kDigits[v % Radix];
  }
  return chars;
}
template <int Radix>
constexpr auto kPairChars = MakePairChars<Radix>();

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

  PreparePairStep();
}

// A step of less than radix², in place on the last two digits, while no
// carry or borrow leaves them.
void SerialCounter::PreparePairStep() {
  pair_step_ = 0;
  const int pairs = radix_ * radix_;
  if (!digits_only_ || body_size_ < 2 || step_ == 0 || step_ <= -pairs || step_ >= pairs) return;
  if (table_for_ != body_size_) BuildCheckTable();
  pair_step_ = step_;
  pair_ = digit_value_[static_cast<unsigned char>(entry_[body_size_ - 2])] * radix_ +
          digit_value_[static_cast<unsigned char>(entry_[body_size_ - 1])];
  base_sum_ = sum_ - PairPart(pair_);
  pair_low_ = 0;
  pair_high_ = pairs;
  // In radix 16 a number that loses its leading digit is written shorter:
  // "10" - 1 is "F". When every digit before the pair is 0, which is when
  // their part of the sum is 0, the pair must not drop below 0x10 in place.
  if (radix_ == 16 && step_ < 0 && base_sum_ == 0 && pair_ >= 16) pair_low_ = 16;
  const auto rest = static_cast<std::uint64_t>(base_sum_) % static_cast<std::uint64_t>(radix_);
  check_for_pair_ = check_table_[rest].data();
  tail_for_pair_ = tail_table_[rest].data();
  pair_chars_ = radix_ == 10 ? kPairChars<10>.data() : kPairChars<16>.data();
}

// The check character of each rest of the sum and each pair, from those of
// each rest and last digit: the digit before the last one only moves the
// rest along.
void SerialCounter::BuildCheckTable() {
  table_for_ = body_size_;
  const auto r = static_cast<std::size_t>(radix_);
  std::array<std::array<char, 16>, 16> for_last_digit{};  // [rest][last digit]
  for (std::size_t rest = 0; rest < r; ++rest) {
    for (std::size_t d = 0; d < r; ++d) {
      const std::size_t sum = rest + static_cast<std::size_t>(Part(body_size_ - 1, static_cast<int>(d)));
      for_last_digit[rest][d] = CheckCharOfSum(sum, mode_);
    }
  }
  for (std::size_t rest = 0; rest < r; ++rest) {
    for (std::size_t d1 = 0; d1 < r; ++d1) {
      std::size_t moved = rest + static_cast<std::size_t>(Part(body_size_ - 2, static_cast<int>(d1)));
      if (moved >= r) moved -= r;
      std::memcpy(&check_table_[rest][d1 * r], for_last_digit[moved].data(), r);
    }
  }
  const char* pairs = radix_ == 10 ? kPairChars<10>.data() : kPairChars<16>.data();
  for (std::size_t rest = 0; rest < r; ++rest) {
    for (std::size_t pair = 0; pair < r * r; ++pair) {
      const char tail[4] = {pairs[2 * pair], pairs[2 * pair + 1], check_table_[rest][pair], '\r'};
      std::memcpy(&tail_table_[rest][pair], tail, 4);
    }
  }
}

std::int64_t SerialCounter::WriteBodyLines(char*& p, std::int64_t count) {
  const int r = radix_;
  const int pairs = r * r;
  const int s = pair_step_;
  char* const digits = entry_.data();
  constexpr std::size_t kUpper = kLineBody - 4;  // the two digits before the pair
  int upper = digit_value_[static_cast<unsigned char>(digits[kUpper])] * r +
              digit_value_[static_cast<unsigned char>(digits[kUpper + 1])];
  const auto upper_part = [&](int u) { return Part(kUpper, u / r) + Part(kUpper + 1, u % r); };
  // The sum of the first ten digits, which stay.
  const std::int64_t front_sum = base_sum_ - upper_part(upper);
  // A radix-16 body whose first ten digits are all 0 is written shorter
  // when a borrow empties its upper digits: left to Advance().
  const bool may_carry = !(r == 16 && s < 0 && front_sum == 0);
  const std::uint32_t* tails = tail_for_pair_;
  int pair = pair_;
  std::int64_t left = count;
  for (;;) {
    const std::int64_t room = s > 0 ? (pair_high_ - 1 - pair) / s : (pair - pair_low_) / -s;
    const std::int64_t run = std::min(room, left);
    p = WritePairRun(p, digits, tails, pair, s, run);
    pair += static_cast<int>(run) * s;
    left -= run;
    if (left == 0 || !may_carry) break;
    // The next step carries into the upper two digits or borrows from them.
    int next = pair + s;
    int next_upper = upper;
    if (next >= pairs) {
      next -= pairs;
      ++next_upper;
    } else if (next < 0) {
      next += pairs;
      --next_upper;
    } else {
      break;
    }
    if (next_upper < 0 || next_upper >= pairs) break;
    upper = next_upper;
    std::memcpy(digits + kUpper, pair_chars_ + 2 * upper, 2);
    base_sum_ = front_sum + upper_part(upper);
    tails = tail_table_[static_cast<std::uint64_t>(base_sum_) % static_cast<std::uint64_t>(r)].data();
    pair = next - s;  // one step before the next pair, which the run writes first
  }
  pair_ = pair;
  const auto rest = static_cast<std::uint64_t>(base_sum_) % static_cast<std::uint64_t>(r);
  check_for_pair_ = check_table_[rest].data();
  tail_for_pair_ = tail_table_[rest].data();
  return count - left;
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
  if (pair_step_ == 0) return;
  sum_ = base_sum_ + PairPart(pair_);
  std::memcpy(&entry_[body_size_ - 2], pair_chars_ + 2 * pair_, 2);
  if (has_check_) entry_[body_size_] = check_for_pair_[pair_];
}

void SerialCounter::AdvanceSlowly() {
  Sync();
  if (digits_only_) {
    if (radix_ == 10) {
      step_ >= 0 ? AddInPlace<10>() : SubtractInPlace<10>();
    } else {
      step_ >= 0 ? AddInPlace<16>() : SubtractInPlace<16>();
    }
    PreparePairStep();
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
