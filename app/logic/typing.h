// What typing and pasting may put into an edit field. Texts are ANSI (GBK)
// bytes; a character is one byte, or the two bytes of a double-byte
// character (double_byte.h).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "double_byte.h"

namespace corvane::app {

// Whether a character is printable: every double-byte character, and single
// bytes other than the control characters below 20 (hexadecimal) and 7F.
//
//   IsPrintable("a") && IsPrintable("\xD6\xD0") && !IsPrintable("\b")
bool IsPrintable(std::string_view ch);

// Whether a typed character `ch` reaches a field that has `room` bytes left
// in place of its selection. Control characters (Backspace, the clipboard
// shortcuts) always do. A printable character must fit whole, and in integer
// mode it must be a digit or "-": a double-byte character (a full-width digit
// too) is discarded with both its bytes.
//
//   AcceptsTypedChar("7", true, 1) && AcceptsTypedChar("-", true, 1)
//   !AcceptsTypedChar("a", true, 1) && AcceptsTypedChar("a", false, 1)
//   !AcceptsTypedChar("\xD6\xD0", false, 1) && AcceptsTypedChar("\b", true, 0)
bool AcceptsTypedChar(std::string_view ch, bool integer_mode, std::size_t room);

// The part of a text that an input method hands over at once (its result
// string) that enters a field with `room` bytes left: its characters in
// order, each taken as if typed alone, so that a character that does not fit
// or that integer mode refuses is dropped whole. Control characters and a
// lone lead byte at the end are dropped.
//
//   FitTypedText("\xD6\xD0\xCE\xC4", false, 3) == "\xD6\xD0"
//   FitTypedText("\xD6\xD0" "1", true, 14) == "1"
std::string FitTypedText(std::string_view text, bool integer_mode, std::size_t room,
                         LeadByteTest is_lead = IsGbkLeadByte);

// The part of a pasted text that fits into `room` bytes: a single-line field
// takes the text up to its first line break, and the rest that does not fit
// is dropped, never splitting a double-byte character. Pasted text is not
// filtered.
//
//   FitPaste("123456", 4) == "1234"
//   FitPaste("12\r\n34", 9) == "12"
//   FitPaste("1\xB0\xA1", 2) == "1"
std::string FitPaste(std::string_view paste, std::size_t room, LeadByteTest is_lead = IsGbkLeadByte);

}  // namespace corvane::app
