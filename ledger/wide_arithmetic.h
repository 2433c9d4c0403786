// Unsigned 128-bit arithmetic with just what the overlap test needs: the
// full product of two 64-bit numbers, its comparison and its remainder by a
// 64-bit number. Portable: 32-bit MinGW has no __int128, so every build
// uses these same few lines.
#pragma once

#include <cstdint>

namespace corvane::ledger {

struct Wide {
  std::uint64_t high;
  std::uint64_t low;

  static constexpr Wide Of(std::uint64_t value) { return {0, value}; }

  friend constexpr bool operator==(const Wide&, const Wide&) = default;
  friend constexpr bool operator<(const Wide& a, const Wide& b) {
    return a.high < b.high || (a.high == b.high && a.low < b.low);
  }
};

// a × b, exactly.
constexpr Wide MultiplyWide(std::uint64_t a, std::uint64_t b) {
  constexpr std::uint64_t kMask = 0xFFFFFFFFu;
  const std::uint64_t a0 = a & kMask, a1 = a >> 32;
  const std::uint64_t b0 = b & kMask, b1 = b >> 32;
  const std::uint64_t p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
  // The middle column: the carries out of its 64 bits go to the high half.
  const std::uint64_t middle = (p00 >> 32) + (p01 & kMask) + (p10 & kMask);
  return {p11 + (p01 >> 32) + (p10 >> 32) + (middle >> 32), (middle << 32) | (p00 & kMask)};
}

// value mod m, for m >= 1: one bit at a time, from the top, unless the
// value fits in 64 bits.
constexpr std::uint64_t Remainder(const Wide& value, std::uint64_t m) {
  if (value.high == 0) return value.low % m;
  std::uint64_t r = 0;
  for (int bit = 127; bit >= 0; --bit) {
    const std::uint64_t word = bit >= 64 ? value.high : value.low;
    const std::uint64_t in = (word >> (bit & 63)) & 1u;
    // r = (2r + in) mod m without overflowing 64 bits: r < m.
    r = r >= m - r ? r - (m - r) : r + r;
    if (in != 0) r = r == m - 1 ? 0 : r + 1;
  }
  return r;
}

// a × b mod m, for m >= 1.
constexpr std::uint64_t MultiplyModulo(std::uint64_t a, std::uint64_t b, std::uint64_t m) {
  return Remainder(MultiplyWide(a, b), m);
}

}  // namespace corvane::ledger
