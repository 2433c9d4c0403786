/*
 * Exchanges UTF-16 text with windows and with the clipboard. The waiting and message box helpers
 * read through WideText, and typed text becomes a list of key events that SendKeys delivers.
 */
#include "wide_text.h"

#include <cstring>
#include <vector>

namespace corvane::testing {

std::wstring WideText(HWND window) {
  wchar_t buffer[4096] = {};
  DWORD_PTR length = 0;
  // A window that hangs or gives no answer within 10 seconds yields an empty text, the same result
  // as a window without text.
  if (!SendMessageTimeoutW(window, WM_GETTEXT, sizeof buffer / sizeof buffer[0], reinterpret_cast<LPARAM>(buffer),
                           SMTO_ABORTIFHUNG, 10'000, &length)) {
    return {};
  }
  // The reported length is capped at 4095, so it can't reach past the buffer.
  return std::wstring(buffer, std::min<std::size_t>(length, sizeof buffer / sizeof buffer[0] - 1));
}

bool WaitForWideText(HWND window, std::wstring_view text, Millis timeout) {
  return WaitUntil([&] { return WideText(window) == text; }, timeout);
}

namespace {
BOOL CALLBACK FindMessageText(HWND child, LPARAM found) {
  wchar_t cls[32] = {};
  GetClassNameW(child, cls, 32);
  if (std::wstring_view(cls) != L"Static" || (GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) return TRUE;
  std::wstring text = WideText(child);
  if (text.empty()) return TRUE;
  *reinterpret_cast<std::wstring*>(found) = text;
  // Returning FALSE ends the enumeration, so the first non-empty static text wins.
  return FALSE;
}
}  // namespace

std::wstring WideMessageText(HWND box) {
  std::wstring text;
  EnumChildWindows(box, FindMessageText, reinterpret_cast<LPARAM>(&text));
  return text;
}

void TypeWideText(std::wstring_view text) {
  std::vector<INPUT> inputs;
  for (wchar_t ch : text) {
    // Each UTF-16 unit goes down and up; a surrogate pair makes four events.
    for (bool up : {false, true}) {
      INPUT in{};
      in.type = INPUT_KEYBOARD;
      in.ki.wScan = ch;
      in.ki.dwFlags = KEYEVENTF_UNICODE | (up ? KEYEVENTF_KEYUP : 0);
      inputs.push_back(in);
    }
  }
  SendKeys(inputs);
}

void SetWideClipboardText(std::wstring_view text) {
  if (!OpenClipboard(nullptr)) return;
  EmptyClipboard();
  const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
  if (HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes)) {
    if (void* p = GlobalLock(memory)) {
      std::memset(p, 0, bytes);
      std::memcpy(p, text.data(), text.size() * sizeof(wchar_t));
      GlobalUnlock(memory);
      // Once SetClipboardData succeeds the system owns the memory, so it is freed here only on
      // failure.
      if (!SetClipboardData(CF_UNICODETEXT, memory)) GlobalFree(memory);
    }
  }
  CloseClipboard();
}

}  // namespace corvane::testing
