/*
 * Sign-and-magnitude arithmetic on base-2^32 limbs, lowest limb first. Zero has a single form, an
 * empty vector with negative_ false, and the zero test, the sign choice in Add and the output
 * loops rely on it. Multiplication and subtraction therefore end in Trim, while AddMagnitude
 * appends a limb only for a remaining non-zero amount and so never leaves a zero on top. Add
 * compares signs and picks the magnitude operation.
 */
#include "big_int.h"

#include <algorithm>

namespace corvane {

BigInt BigInt::FromDecimal(std::string_view digits) {
  BigInt value;
  // Nine decimal digits at a time: value = value × 10^k + chunk.
  std::size_t i = 0;
  while (i < digits.size()) {
    const std::size_t take = std::min<std::size_t>(9, digits.size() - i);
    std::uint32_t chunk = 0;
    std::uint32_t scale = 1;
    for (std::size_t k = 0; k < take; ++k) {
      chunk = chunk * 10u + static_cast<std::uint32_t>(digits[i + k] - '0');
      scale *= 10u;
    }
    // A short last chunk scales by its own length: "1234567890" gives 123456789, then × 10 + 0.
    // The scale is at most 10^9, which fits 32 bits.
    value.MultiplySmall(scale);
    value.AddMagnitude(chunk);
    i += take;
  }
  return value;
}

void BigInt::ShiftInHex(std::int64_t digit) {
  MultiplySmall(16);
  // Add settles the sign, so a digit may take the value through zero: 1 with digit -20 gives 16 -
  // 20 = -4.
  Add(digit);
}

void BigInt::Add(std::int64_t addend) {
  if (addend == 0) return;
  const bool addend_negative = addend < 0;
  // |addend| as unsigned, also for INT64_MIN.
  const std::uint64_t amount =
      addend_negative ? 0u - static_cast<std::uint64_t>(addend) : static_cast<std::uint64_t>(addend);
  if (IsZero()) {
    negative_ = addend_negative;
    AddMagnitude(amount);
  } else if (addend_negative == negative_) {
    AddMagnitude(amount);
  } else {
    SubtractMagnitude(amount);
  }
}

void BigInt::MultiplySmall(std::uint32_t factor) {
  std::uint64_t carry = 0;
  for (auto& limb : magnitude_) {
    // Cannot overflow: (2^32 - 1)^2 + (2^32 - 1) is below 2^64, and the carry stays below 2^32.
    const std::uint64_t product = static_cast<std::uint64_t>(limb) * factor + carry;
    limb = static_cast<std::uint32_t>(product);
    carry = product >> 32;
  }
  if (carry != 0) magnitude_.push_back(static_cast<std::uint32_t>(carry));
  Trim();
}

void BigInt::AddMagnitude(std::uint64_t amount) {
  std::size_t i = 0;
  while (amount != 0) {
    if (i == magnitude_.size()) magnitude_.push_back(0);
    const std::uint64_t sum = static_cast<std::uint64_t>(magnitude_[i]) + (amount & 0xFFFFFFFFu);
    magnitude_[i] = static_cast<std::uint32_t>(sum);
    amount = (amount >> 32) + (sum >> 32);
    ++i;
  }
}

void BigInt::SubtractMagnitude(std::uint64_t amount) {
  // When the magnitude is smaller than amount the result is amount - magnitude
  // with the other sign; that only happens when the magnitude fits 64 bits.
  if (magnitude_.size() <= 2) {
    std::uint64_t m = 0;
    for (std::size_t i = magnitude_.size(); i-- > 0;) m = (m << 32) | magnitude_[i];
    // For 5 + (-8), m = 5 is below 8, so the magnitude becomes 3 and the sign flips. Equal values
    // go on to the loop below, and Trim makes them zero.
    if (m < amount) {
      magnitude_.clear();
      negative_ = !negative_;
      AddMagnitude(amount - m);
      return;
    }
  }
  std::uint64_t borrow = 0;
  for (std::size_t i = 0; i < magnitude_.size() && (amount != 0 || borrow != 0); ++i) {
    // May reach 2^32 with the borrow, hence 64 bits.
    const std::uint64_t take = (amount & 0xFFFFFFFFu) + borrow;
    amount >>= 32;
    const std::uint64_t limb = magnitude_[i];
    if (limb >= take) {
      magnitude_[i] = static_cast<std::uint32_t>(limb - take);
      borrow = 0;
    } else {
      magnitude_[i] = static_cast<std::uint32_t>((limb + (std::uint64_t{1} << 32)) - take);
      borrow = 1;
    }
  }
  Trim();
}

void BigInt::Trim() {
  while (!magnitude_.empty() && magnitude_.back() == 0) magnitude_.pop_back();
  if (magnitude_.empty()) negative_ = false;
}

std::string BigInt::ToDecimal() const {
  if (IsZero()) return "0";
  // Repeated division by 10^9, collecting nine digits at a time.
  std::vector<std::uint32_t> rest = magnitude_;
  std::string digits;
  while (!rest.empty()) {
    std::uint64_t remainder = 0;
    for (std::size_t i = rest.size(); i-- > 0;) {
      const std::uint64_t current = (remainder << 32) | rest[i];
      // The remainder is below 10^9, so the quotient fits one limb.
      rest[i] = static_cast<std::uint32_t>(current / 1000000000u);
      remainder = current % 1000000000u;
    }
    while (!rest.empty() && rest.back() == 0) rest.pop_back();
    for (int k = 0; k < 9; ++k) {
      digits.push_back(static_cast<char>('0' + remainder % 10));
      remainder /= 10;
      // Only the top chunk drops its leading zeros; lower ones need all nine digits. 1000000005
      // yields "500000000", then "1", before the reversal.
      if (rest.empty() && remainder == 0) break;
    }
  }
  std::reverse(digits.begin(), digits.end());
  return digits;
}

std::string BigInt::ToHex() const {
  if (IsZero()) return "0";
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string digits;
  digits.reserve(magnitude_.size() * 8);
  for (const std::uint32_t limb : magnitude_) {
    for (int shift = 0; shift < 32; shift += 4) digits.push_back(kDigits[(limb >> shift) & 0xF]);
  }
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  std::reverse(digits.begin(), digits.end());
  return digits;
}

}  // namespace corvane
