// Texts between the programs' own encoding and UTF-8. The Windows programs
// take and show texts in the ANSI code page (their arguments, files' names,
// messages: GBK on a Chinese Windows); the ledger's databases hold UTF-8.
// Elsewhere texts are bytes as given, and the conversions leave them as they
// are. A character that the ANSI code page lacks becomes '?'.
#pragma once

#include <string>
#include <string_view>

namespace corvane {

std::string Utf8FromAnsi(std::string_view text);
std::string AnsiFromUtf8(std::string_view text);

// The full path of the file `name` (in the program's encoding, relative to
// the current folder or not), in UTF-8; `name` in UTF-8 when it has none.
std::string FullPathInUtf8(std::string_view name);

#ifdef _WIN32
std::string Utf8FromWide(std::wstring_view text);
std::wstring WideFromUtf8(std::string_view text);
#endif

}  // namespace corvane
