/*
 * Converts a path from the Windows ANSI code page to UTF-8 by way of UTF-16; on other platforms
 * the path passes through unchanged.
 */
#include "sqlite_file_name.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace corvane::ledger {

#ifdef _WIN32
std::string SqliteFileName(const std::string& path) {
  if (path.empty()) return path;
  // A first call without a buffer gives the size; no terminator is counted, as the length is
  // explicit.
  const int wide_size = MultiByteToWideChar(CP_ACP, 0, path.data(), static_cast<int>(path.size()), nullptr, 0);
  if (wide_size <= 0) return path;
  std::wstring wide(static_cast<std::size_t>(wide_size), L'\0');
  MultiByteToWideChar(CP_ACP, 0, path.data(), static_cast<int>(path.size()), wide.data(), wide_size);
  const int size = WideCharToMultiByte(CP_UTF8, 0, wide.data(), wide_size, nullptr, 0, nullptr, nullptr);
  // A failed conversion falls back to the original bytes.
  if (size <= 0) return path;
  std::string utf8(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), wide_size, utf8.data(), size, nullptr, nullptr);
  return utf8;
}
#else
std::string SqliteFileName(const std::string& path) { return path; }
#endif

}  // namespace corvane::ledger
