/*
 * Asks the system for its message, trims the end and falls back to the number if nothing remains.
 */
#include "system_error.h"

#include "shown_text.h"

namespace corvane::app {

std::wstring SystemErrorText(DWORD code) {
  wchar_t* buffer = nullptr;
  // With ALLOCATE_BUFFER the call stores a pointer to memory of its own, hence the cast and the
  // LocalFree below. IGNORE_INSERTS leaves marks such as %1 alone, as no arguments are given.
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::wstring text;
  if (length != 0 && buffer != nullptr) text.assign(buffer, length);
  if (buffer != nullptr) LocalFree(buffer);
  while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' ')) {
    text.pop_back();
  }
  if (text.empty()) text = Shown(TextId::ErrorNumber) + std::to_wstring(code);
  return text;
}

}  // namespace corvane::app
