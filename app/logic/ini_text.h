// The text of Corvane.ini, whatever the editor saved it as, in UTF-8: the
// ledger's path and the other settings then read the same on every Windows.
// Pure; the ANSI code page's conversion is the caller's.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace corvane::app {

// Whether `bytes` are well-formed UTF-8 (no overlong forms, no surrogates,
// nothing beyond U+10FFFF).
bool IsUtf8(std::string_view bytes);

// The UTF-8 of an INI file's bytes:
// - after a UTF-8 byte-order mark, the bytes as they are;
// - after a UTF-16 mark (FF FE little-endian, FE FF big-endian), the UTF-16
//   text converted (a lone surrogate becomes U+FFFD);
// - without a mark, the bytes as they are when they are valid UTF-8 (plain
//   ASCII is too; Notepad saves UTF-8 without a mark today), and otherwise
//   `ansi_to_utf8` of them: a file in the system's ANSI code page.
//
//   IniTextInUtf8("\xEF\xBB\xBF" "a=\xC3\xA9", f) == "a=\xC3\xA9"
//   IniTextInUtf8("\xFF\xFE" "a\0", f) == "a"
//   IniTextInUtf8("a=\xE9", f) == f("a=\xE9")
std::string IniTextInUtf8(std::string_view bytes, const std::function<std::string(std::string_view)>& ansi_to_utf8);

}  // namespace corvane::app
