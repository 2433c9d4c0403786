#include "number_reading.h"

#include <cstdint>
#include <string>

#include "characters.h"

namespace corvane {
namespace {

// Folds the full-width forms that the reading understands. Only the prefix
// of a text up to the end of its number matters, so the fold stops at the
// first other double-byte character, which can never be part of a number.
std::string FoldForReading(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto lead = static_cast<unsigned char>(text[i]);
    if (!LeadsDoubleByte(static_cast<char>(lead))) {
      out.push_back(static_cast<char>(lead));
      continue;
    }
    if (i + 1 >= text.size()) break;
    const auto trail = static_cast<unsigned char>(text[i + 1]);
    if (lead == 0xA3 && trail >= 0xA1 && trail <= 0xFE) {
      out.push_back(static_cast<char>(trail - 0x80));
    } else if (lead == 0xA1 && trail == 0xA1) {
      out.push_back(' ');
    } else {
      break;
    }
    ++i;
  }
  return out;
}

constexpr bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

}  // namespace

bool ReadsBelowZero(std::string_view raw) {
  const std::string text = FoldForReading(raw);
  std::size_t i = 0;
  while (i < text.size() && IsSpace(text[i])) ++i;
  if (i >= text.size() || (text[i] != '-' && text[i] != '+')) return false;
  if (text[i++] == '+') return false;

  // The significant digits of the mantissa and the power of ten of the
  // first of them: the value lies in [10^p, 10^(p+1)).
  std::string digits;     // mantissa digits without leading zeros
  std::int64_t point = 0;  // digits before the decimal point, leading zeros included
  bool any_digit = false;
  std::int64_t leading_zeros = 0;
  auto take = [&](char c) {
    any_digit = true;
    if (digits.empty() && c == '0') {
      ++leading_zeros;
    } else {
      digits.push_back(c);
    }
  };
  for (; i < text.size() && IsDecimalDigit(text[i]); ++i) {
    take(text[i]);
    ++point;
  }
  if (i < text.size() && text[i] == '.') {
    for (++i; i < text.size() && IsDecimalDigit(text[i]); ++i) take(text[i]);
  }
  if (!any_digit || digits.empty()) return false;  // no number, or zero

  // Optional exponent; without digits after it the number ends before it.
  std::int64_t exponent = 0;
  if (i < text.size() && (text[i] == 'E' || text[i] == 'e' || text[i] == 'D' || text[i] == 'd')) {
    std::size_t j = i + 1;
    bool exponent_negative = false;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) exponent_negative = text[j++] == '-';
    if (j < text.size() && IsDecimalDigit(text[j])) {
      for (; j < text.size() && IsDecimalDigit(text[j]); ++j) {
        if (exponent < 1000000000) exponent = exponent * 10 + (text[j] - '0');
      }
      if (exponent_negative) exponent = -exponent;
    }
  }

  // The first significant digit stands at the power p.
  const std::int64_t p = point - leading_zeros - 1 + exponent;
  if (p > -7) return true;
  if (p < -7) return false;
  // p == -7: the value is d.ddd × 10^-7, above 10^-7 unless it is exactly 1.
  if (digits[0] != '1') return true;
  return digits.find_first_not_of('0', 1) != std::string::npos;
}

}  // namespace corvane
