// A signed whole number of unbounded size with just the operations that
// serial advance needs: building from decimal or base-16 digit values,
// adding a small signed number, and the decimal and hexadecimal forms.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace corvane {

class BigInt {
 public:
  BigInt() = default;

  // The value of a run of decimal digits ("0" to "9" only), leading zeros
  // allowed; the empty run is 0.
  static BigInt FromDecimal(std::string_view digits);

  // this = this × 16 + digit, where the digit value may be any number,
  // negative or outside 0..15.
  void ShiftInHex(std::int64_t digit);

  // this = this + addend.
  void Add(std::int64_t addend);

  bool IsNegative() const { return negative_; }
  bool IsZero() const { return magnitude_.empty(); }

  // Decimal / upper-case hexadecimal form of a value that is not negative,
  // without leading zeros; "0" for zero.
  std::string ToDecimal() const;
  std::string ToHex() const;

 private:
  void MultiplySmall(std::uint32_t factor);
  void AddMagnitude(std::uint64_t amount);
  // Subtracts amount from the magnitude; flips the sign when it was larger.
  void SubtractMagnitude(std::uint64_t amount);
  void Trim();

  bool negative_ = false;
  std::vector<std::uint32_t> magnitude_;  // little-endian base-2^32 limbs
};

}  // namespace corvane
