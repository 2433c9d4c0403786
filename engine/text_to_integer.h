// Text to integer: the conversion of the window's number fields.
#pragma once

#include <cstdint>
#include <string_view>

namespace corvane {

// Folds the GBK full-width forms (A3 A1..A3 FE to ASCII 21..7E, A1 A1 to a
// space, A1 AB to "~", A1 EE and A1 EF to "*"), skips leading white space,
// takes one sign and reads decimal digits up to the first other character.
// No digits give 0; values beyond 32 bits wrap modulo 2^32. A lone byte of
// 80 hex or more at the very end of the text ends the text there.
//
//   TextToInteger("12abc") == 12
//   TextToInteger("\xA3\xAD\xA3\xB5") == -5   (full-width "-5")
//   TextToInteger("4294967297") == 1
//
// Not the same reading as the spinners' ReadDecimal (app/logic/spinner.h),
// on purpose: this one folds full-width forms and wraps at 32 bits, as the
// window's fields are converted, while a spinner reads plain ASCII and
// saturates, so that its wrap-around to the other end of the range works on
// any text. Keep the two apart.
std::int32_t TextToInteger(std::string_view text);

}  // namespace corvane
