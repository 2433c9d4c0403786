// The reading of a text as a decimal number, as serial advance uses it to
// tell whether a body with a prefix has turned negative.
#pragma once

#include <string_view>

namespace corvane {

// True when `text` reads as a number below -0.0000001. The reading folds the
// GBK full-width forms (A3 A1..A3 FE to ASCII, A1 A1 to a space), skips
// leading white space, takes one sign, digits with an optional "." and
// fraction, and an optional exponent ("E", "e", "D" or "d", a sign, digits);
// it stops at the first byte that does not fit. The comparison is exact.
//
//   ReadsBelowZero("-6")        == true
//   ReadsBelowZero("-0")        == false
//   ReadsBelowZero("AB-5")      == false   (reads as 0)
//   ReadsBelowZero("-1D-7")     == false   (exactly -0.0000001)
bool ReadsBelowZero(std::string_view text);

}  // namespace corvane
