// The window's texts are GBK bytes (code page 936), whatever code page the
// system runs in: its table of texts, what the user types into its fields
// and the texts that the engine takes. These are the conversions between
// those bytes and the system's UTF-16 and the ledger's UTF-8, with code
// page 936 named explicitly, never the system's ANSI code page. A character
// that GBK lacks becomes "?". Elsewhere than on Windows the texts are bytes
// as given, and the conversions from UTF-8 leave them as they are.
#pragma once

#include <string>
#include <string_view>

namespace corvane::app {

inline constexpr unsigned kGbkCodePage = 936;

std::string GbkFromUtf8(std::string_view utf8);

#ifdef _WIN32
std::wstring WideFromGbk(std::string_view gbk);
std::string GbkFromWide(std::wstring_view wide);
// Between UTF-16 and any code page, for the columns of the text table.
std::wstring WideFrom(unsigned code_page, std::string_view bytes);
#endif

}  // namespace corvane::app
