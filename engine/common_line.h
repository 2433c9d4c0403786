// The common line of a list of bodies: exactly 14 decimal digits (IMEI) or
// hexadecimal digits (MEID), nothing else, then the line end. Such a line
// needs no cleaning, and its check character comes from a few word
// operations, so the completions of the window and of corvane take it in a
// tight loop and every other line the general way.
#pragma once

#include <cstdint>
#include <cstring>

#include "check_char.h"
#include "serial_mode.h"

namespace corvane {

// Bytes that CompleteCommonBody() reads: the body and the two bytes behind
// it, where the caller's line end stands.
inline constexpr std::size_t kCommonLineReach = 16;

namespace common_line_detail {

inline constexpr std::uint64_t kOnes = 0x0101010101010101u;
inline constexpr std::uint64_t kHighs = 0x8080808080808080u;
inline constexpr std::uint64_t kLow6 = 0x0000FFFFFFFFFFFFu;  // bytes 8 to 13 of the line
// Bytes at even positions counted from 1 (the second, fourth ...), which
// add the digit sum of their doubled value.
inline constexpr std::uint64_t kDoubled = 0xFF00FF00FF00FF00u;

// Whether every byte of `word` is one of "0" to "9": below 80 hex, not
// below "0" (the subtraction sets the high bit) and not above "9" (the
// addition does).
constexpr bool AllDigits(std::uint64_t word) {
  return ((word | (word - kOnes * '0') | (word + kOnes * (0x80 - ':'))) & kHighs) == 0;
}

// The Luhn sum of eight decimal digit values, one a byte: the values at odd
// positions and the digit sums of the doubled values at even ones, 2v or
// 2v - 9 from v = 5 on.
constexpr std::uint64_t DecimalPairs(std::uint64_t values) {
  const std::uint64_t from_five = ((values + kOnes * 3) >> 3) & kOnes;
  const std::uint64_t doubled = 2 * values - 9 * from_five;
  return (values & ~kDoubled) + (doubled & kDoubled);
}

// The sum of the bytes of `word`, each sum below 256.
constexpr std::uint64_t ByteSum(std::uint64_t word) { return (word * kOnes) >> 56; }

// What a byte adds to a MEID's Luhn sum at an odd ([0]) and an even ([1])
// position, as the engine's table gives it, with 256 added for a byte that
// is no hexadecimal digit ("a" to "f" are).
struct HexTable {
  std::uint16_t add[2][256];
};
inline const HexTable& HexTableOf() {
  static const HexTable table = [] {
    HexTable t{};
    const LuhnTable& luhn = LuhnTableOf(SerialMode::Meid);
    for (int b = 0; b < 256; ++b) {
      const bool hex = (b >= '0' && b <= '9') || (b >= 'A' && b <= 'F') || (b >= 'a' && b <= 'f');
      for (int parity = 0; parity < 2; ++parity) {
        t.add[parity][b] = static_cast<std::uint16_t>(luhn[parity][b] + (hex ? 0 : 256));
      }
    }
    return t;
  }();
  return table;
}

}  // namespace common_line_detail

// When the 14 bytes at `in` are a body of the mode's alphabet ("a" to "f"
// count as hexadecimal digits), writes that body and its check character,
// 15 bytes, to `out` and returns true; otherwise writes nothing and returns
// false. Reads kCommonLineReach bytes at `in`.
//
//   "35145805000001\r\n" Imei -> "351458050000012"
//   "a0000000002329\r\n" Meid -> "a00000000023299"
inline bool CompleteCommonBody(const char* in, SerialMode mode, char* out) {
  namespace d = common_line_detail;
  std::uint64_t first;
  std::uint64_t second;
  std::memcpy(&first, in, 8);
  std::memcpy(&second, in + 8, 8);
  char check;
  if (mode == SerialMode::Imei) {
    // The two bytes behind the body count as "0" in the test.
    if (!d::AllDigits(first) || !d::AllDigits((second & d::kLow6) | (d::kOnes * '0' & ~d::kLow6))) return false;
    const std::uint64_t sum = d::ByteSum(d::DecimalPairs(first - d::kOnes * '0') +
                                         (d::DecimalPairs(second - d::kOnes * '0') & d::kLow6));
    check = CheckCharOfSum(sum, SerialMode::Imei);
  } else {
    const auto& add = d::HexTableOf().add;
    const auto* b = reinterpret_cast<const unsigned char*>(in);
    std::uint32_t sum = 0;
    for (int i = 0; i < 14; i += 2) sum += add[0][b[i]] + add[1][b[i + 1]];
    if (sum >= 256) return false;
    check = CheckCharOfSum(sum, SerialMode::Meid);
  }
  std::memcpy(out, &first, 8);
  std::memcpy(out + 8, &second, 8);  // bytes 14 and 15 are overwritten next
  out[14] = check;
  return true;
}

}  // namespace corvane
