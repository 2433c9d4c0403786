// Check character of a serial body: the Luhn formula in radix 10 (IMEI) or
// radix 16 (MEID), counted from the left over every byte of the text.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "serial_mode.h"

namespace corvane {

// Bodies shorter than this have no check character.
inline constexpr std::size_t kMinimumBodyLength = 14;

// The check character of `text`: empty for fewer than 14 bytes, otherwise
// one character of the mode's alphabet (upper case for Meid).
//
//   ComputeCheckChar("35145805000001", SerialMode::Imei) == "2"
//   ComputeCheckChar("A0000000002329", SerialMode::Meid) == "9"
//   ComputeCheckChar("1234567890123", SerialMode::Imei)  == ""
//
// Bytes outside the mode's alphabet ("a" to "f" count as "A" to "F" in Meid
// mode) have the value 0 but still take their position.
std::string ComputeCheckChar(std::string_view text, SerialMode mode);

// The same as a single byte; '\0' where ComputeCheckChar is empty.
char CheckCharOf(std::string_view text, SerialMode mode);

// The pieces of the rule, for callers that fuse it into another pass over
// the bytes: what each byte adds at an odd position ([0]) and at an even
// position ([1]), and the check character of a finished sum.
using LuhnTable = std::array<std::array<std::uint8_t, 256>, 2>;
const LuhnTable& LuhnTableOf(SerialMode mode);

// Inline, as the loops that fuse the rule call it for every line or entry.
inline char CheckCharOfSum(std::uint64_t sum, SerialMode mode) {
  // r = sum mod radix; the check character is 0 for r = 0, else radix - r.
  if (mode == SerialMode::Imei) return "0987654321"[sum % 10];
  return "0FEDCBA987654321"[sum % 16];
}

}  // namespace corvane
