/*
 * Converts between code pages by way of UTF-16. Each conversion asks the system for the length
 * first, then fills a string of exactly that size; a length of 0 means failure and gives an empty
 * string.
 */
#include "gbk_text.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace corvane::app {

#ifdef _WIN32

std::wstring WideFrom(unsigned code_page, std::string_view bytes) {
  if (bytes.empty()) return {};
  const int length = static_cast<int>(bytes.size());
  // The explicit length lets zero bytes inside the text through, such as those of a filter list,
  // and adds no terminator to the result.
  const int size = MultiByteToWideChar(code_page, 0, bytes.data(), length, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(size > 0 ? size : 0), L'\0');
  if (size > 0) MultiByteToWideChar(code_page, 0, bytes.data(), length, wide.data(), size);
  return wide;
}

std::wstring WideFromGbk(std::string_view gbk) { return WideFrom(kGbkCodePage, gbk); }

std::string GbkFromWide(std::wstring_view wide) {
  if (wide.empty()) return {};
  const int length = static_cast<int>(wide.size());
  const int size = WideCharToMultiByte(kGbkCodePage, 0, wide.data(), length, nullptr, 0, nullptr, nullptr);
  std::string gbk(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
  if (size > 0) WideCharToMultiByte(kGbkCodePage, 0, wide.data(), length, gbk.data(), size, nullptr, nullptr);
  return gbk;
}

std::string GbkFromUtf8(std::string_view utf8) { return GbkFromWide(WideFrom(CP_UTF8, utf8)); }

#else

std::string GbkFromUtf8(std::string_view utf8) { return std::string(utf8); }

#endif

}  // namespace corvane::app
