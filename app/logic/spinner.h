// The arithmetic of the up-down spinners beside the number fields.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace corvane::app {

// Reads a decimal integer the way the spinners do: leading white space is
// skipped, one sign is taken, then ASCII digits up to the first other
// character; no digits give 0. Values too large for 64 bits saturate, so a
// huge number stays huge instead of wrapping into range.
//
//   ReadDecimal("  -12abc") == -12
//   ReadDecimal("abc") == 0
//
// Not the same reading as the engine's TextToInteger (engine/
// text_to_integer.h), on purpose: a spinner reads plain ASCII and saturates,
// so that a press on any text lands in or at the end of its range, while the
// number fields are converted with full-width forms folded and 32-bit
// wrapping. Keep the two apart.
std::int64_t ReadDecimal(std::string_view text);

// One press of a spinner arrow on a field that holds `text`, with the range
// [minimum, maximum]: n + 1 (up) or n - 1 (down) when that lies in the range,
// otherwise the other end of the range. The result is plain decimal.
//
//   SpinStep("5", 1, 10000, true) == "6"
//   SpinStep("10000", 1, 10000, true) == "1"
//   SpinStep("1", 1, 10000, false) == "10000"
//   SpinStep("abc", 1, 1000, false) == "1000"
std::string SpinStep(std::string_view text, int minimum, int maximum, bool up);

}  // namespace corvane::app
