#include "spinner.h"

#include <limits>

namespace corvane::app {

namespace {
bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
}  // namespace

std::int64_t ReadDecimal(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && IsSpace(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  constexpr std::int64_t kLimit = std::numeric_limits<std::int64_t>::max();
  std::int64_t value = 0;
  for (; i < text.size() && IsDigit(text[i]); ++i) {
    int digit = text[i] - '0';
    value = value > (kLimit - digit) / 10 ? kLimit : value * 10 + digit;
  }
  return negative ? -value : value;
}

std::string SpinStep(std::string_view text, int minimum, int maximum, bool up) {
  std::int64_t n = ReadDecimal(text);
  // n is at most 2^63 - 1 in size and the range lies within 32 bits, so a
  // value beyond the range is compared before it could overflow.
  const std::int64_t low = minimum, high = maximum;
  std::int64_t next;
  if (up) {
    next = n >= low - 1 && n < high ? n + 1 : low;
  } else {
    next = n > low && n <= high + 1 ? n - 1 : high;
  }
  return std::to_string(next);
}

}  // namespace corvane::app
