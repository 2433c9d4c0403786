// Double-byte characters of the ANSI code page (GBK on the systems Corvane
// is made for) as an edit field meets them: a lead byte and the trail byte
// behind it form one character, which is counted, kept and dropped as a
// whole. The field follows the code page its text is kept in, so the window
// asks the system which bytes lead; the engine reads texts by its own fixed
// rule (characters.h), which also changes their case.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace corvane::app {

// Whether a byte leads a double-byte character. The window asks the system's
// ANSI code page (IsDBCSLeadByte); the default everywhere is GBK's rule.
using LeadByteTest = bool (*)(unsigned char byte);

// GBK: the bytes 81 to FE (hexadecimal) lead a double-byte character.
bool IsGbkLeadByte(unsigned char byte);

// Joins the bytes that an ANSI window receives one by one for a typed
// character (WM_CHAR brings a double-byte character as its lead byte, then
// its trail byte) into whole characters.
//
//   TypedChars typed;
//   typed.Feed(0xD6) == ""          // held until its trail byte comes
//   typed.Feed(0xD0) == "\xD6\xD0"
//   typed.Feed('7') == "7"
class TypedChars {
 public:
  explicit TypedChars(LeadByteTest is_lead = IsGbkLeadByte) : is_lead_(is_lead) {}

  // The character that `byte` completes, or the empty text while a lead byte
  // waits for its trail byte. A held lead byte that is followed by no trail
  // byte (a control character such as Backspace) is dropped, never given
  // out alone.
  std::string Feed(unsigned char byte);

 private:
  LeadByteTest is_lead_;
  unsigned char lead_ = 0;
};

}  // namespace corvane::app
