// What typing and pasting may put into an edit field.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace corvane::app {

// Whether a typed character reaches a field. Control characters (Backspace,
// the clipboard shortcuts) always do; in integer mode a printable character
// does only when it is a digit or "-".
//
//   AcceptsTypedChar(true, U'7') && AcceptsTypedChar(true, U'-')
//   !AcceptsTypedChar(true, U'a') && AcceptsTypedChar(false, U'a')
//   AcceptsTypedChar(true, U'\b')
bool AcceptsTypedChar(bool integer_mode, char32_t ch);

// The part of a pasted ANSI (GBK) text that fits into `room` bytes: a
// single-line field takes the text up to its first line break, and the rest
// that does not fit is dropped, never splitting a double-byte character.
//
//   FitPaste("123456", 4) == "1234"
//   FitPaste("12\r\n34", 9) == "12"
//   FitPaste("1\xB0\xA1", 2) == "1"
std::string FitPaste(std::string_view paste, std::size_t room);

}  // namespace corvane::app
