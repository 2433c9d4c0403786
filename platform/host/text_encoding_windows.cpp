/*
 * Converts by way of UTF-16: Wide() decodes bytes, Narrow() encodes them, and the conversions
 * between ANSI and UTF-8 chain the two. The full path is also built in UTF-16, so a current folder
 * whose name the ANSI code page lacks still comes out right in UTF-8.
 */
#include <windows.h>

#include "text_encoding.h"

#include <vector>

namespace corvane {
namespace {

std::wstring Wide(UINT code_page, std::string_view text) {
  if (text.empty()) return {};
  const int length = static_cast<int>(text.size());
  // The first call only measures. With an explicit length no terminating zero is counted: "abc"
  // gives 3, not 4.
  const int size = MultiByteToWideChar(code_page, 0, text.data(), length, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(size), L'\0');
  if (size > 0) MultiByteToWideChar(code_page, 0, text.data(), length, wide.data(), size);
  return wide;
}

std::string Narrow(UINT code_page, std::wstring_view text) {
  if (text.empty()) return {};
  const int length = static_cast<int>(text.size());
  // CP_UTF8 requires the last two arguments to be null.
  const int size = WideCharToMultiByte(code_page, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
  std::string narrow(static_cast<std::size_t>(size), '\0');
  if (size > 0) WideCharToMultiByte(code_page, 0, text.data(), length, narrow.data(), size, nullptr, nullptr);
  return narrow;
}

}  // namespace

std::string Utf8FromAnsi(std::string_view text) { return Narrow(CP_UTF8, Wide(CP_ACP, text)); }
std::string AnsiFromUtf8(std::string_view text) { return Narrow(CP_ACP, Wide(CP_UTF8, text)); }
std::string Utf8FromWide(std::wstring_view text) { return Narrow(CP_UTF8, text); }
std::wstring WideFromUtf8(std::string_view text) { return Wide(CP_UTF8, text); }

// Not std::filesystem::absolute: libstdc++ converts a path's narrow text in
// the C locale, not in the ANSI code page.
std::string FullPathInUtf8(std::string_view name) {
  const std::wstring wide = Wide(CP_ACP, name);
  const DWORD needed = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (needed == 0) return Utf8FromAnsi(name);
  std::vector<wchar_t> full(needed);
  const DWORD size = GetFullPathNameW(wide.c_str(), needed, full.data(), nullptr);
  // The first call counts the terminating zero, a successful second one does not: C:\a gives 5,
  // then 4. A size of 5 or more would mean the path grew in between.
  if (size == 0 || size >= needed) return Utf8FromAnsi(name);
  return Utf8FromWide(std::wstring_view(full.data(), size));
}

}  // namespace corvane
