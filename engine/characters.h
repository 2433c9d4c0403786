// The characters of a text in the ANSI code page (GBK): a byte of 80 hex or
// more leads a double-byte character and takes the byte behind it along;
// every other byte, and a lead byte with nothing behind it, is a character
// of its own. Case changes touch only the single-byte letters "a" to "z":
// the trail byte of a double-byte character may look like a letter, but it
// is half of another character and stays as it is.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace corvane {

constexpr bool LeadsDoubleByte(char byte) { return static_cast<unsigned char>(byte) >= 0x80; }

// Bytes of the character that starts at text[i], for i < text.size():
// 2 for a lead byte with a byte behind it, otherwise 1. `is_lead` tells
// which bytes lead (it takes the byte as unsigned char); the window passes
// its code page's own test, which leaves 80 and FF single.
//
//   CharacterWidthAt("1\xD6\xD0", 1) == 2;  CharacterWidthAt("1\xD6", 1) == 1
template <typename LeadTest>
constexpr std::size_t CharacterWidthAt(std::string_view text, std::size_t i, LeadTest is_lead) {
  return is_lead(static_cast<unsigned char>(text[i])) && i + 1 < text.size() ? 2 : 1;
}
constexpr std::size_t CharacterWidthAt(std::string_view text, std::size_t i) {
  return CharacterWidthAt(text, i, [](unsigned char byte) { return LeadsDoubleByte(static_cast<char>(byte)); });
}

// Appends the byte as two upper-case hexadecimal digits: 0x8A gives "8A".
inline void AppendHexByte(unsigned char byte, std::string& out) {
  constexpr char kHex[] = "0123456789ABCDEF";
  out += kHex[byte >> 4];
  out += kHex[byte & 15];
}

// Whether the byte is one of the decimal digits "0" to "9".
constexpr bool IsDecimalDigit(char c) { return c >= '0' && c <= '9'; }

// The byte in upper case if it is one of "a" to "z", otherwise as it is.
// Only for a byte that stands as a character of its own.
constexpr char UpperCaseLetter(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// The text with its single-byte letters "a" to "z" in upper case; both bytes
// of every double-byte character stay as they are.
//
//   UpperCaseLetters("a0\x81" "a") == "A0\x81" "a"
//   UpperCaseLetters("\xB0\xA1z")  == "\xB0\xA1Z"
std::string UpperCaseLetters(std::string_view text);

// Where the last character of `text` starts, as a walk from the first byte
// finds it; 0 for the empty text. A byte below 80 hex always ends a
// character, so only the run of bytes of 80 hex or more in front of the
// last byte is looked at: they pair up, and an odd one out leads the last
// byte.
//
//   LastCharacterStart("12\x81" "a") == 2
//   LastCharacterStart("1\x81" "a2") == 3
constexpr std::size_t LastCharacterStart(std::string_view text) {
  if (text.empty()) return 0;
  const std::size_t last = text.size() - 1;
  std::size_t run = 0;
  while (run < last && LeadsDoubleByte(text[last - 1 - run])) ++run;
  return run % 2 == 0 ? last : last - 1;
}

}  // namespace corvane
