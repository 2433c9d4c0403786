// Serial advance: the text that lies `step` away from a serial body, written
// back in the shape of the body.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace corvane {

// The text that AdvanceSerial returns when the result would be negative.
inline constexpr std::string_view kAdvanceFailure = "-1";

// Reads `text` as a number in `radix` (10 or 16), adds `step` and writes the
// sum back keeping the text's leading zeros, its width as far as the sum
// allows and, in radix 10, any non-digit prefix. Returns "-1" when the result
// would be below zero. Never fails otherwise; any bytes are accepted.
//
//   AdvanceSerial("09999999999999", 10, 1)  == "10000000000000"
//   AdvanceSerial("AB999", 10, 1)           == "AB1000"
//   AdvanceSerial("10000000000000", 16, -1) == "FFFFFFFFFFFFF"
//   AdvanceSerial("00000000000000", 10, -1) == "-1"
std::string AdvanceSerial(std::string_view text, int radix, std::int32_t step);

}  // namespace corvane
