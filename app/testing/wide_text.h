// Reading and entering texts of another program in UTF-16, whatever the
// ANSI code page of either program: WM_GETTEXT sent as a Unicode message,
// the clipboard's Unicode form, keys as Unicode characters. For the tests
// that run the window under code pages other than 936.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

#include "test_driver.h"

namespace corvane::testing {

// The window's text through WM_GETTEXT as a Unicode message.
std::wstring WideText(HWND window);
// Waits until the window's text (read as above) equals `text`.
bool WaitForWideText(HWND window, std::wstring_view text, Millis timeout = kTimeout);
// The text of a message box (its static text other than the icon).
std::wstring WideMessageText(HWND box);
// Types `text` character by character as Unicode key events into the focus.
void TypeWideText(std::wstring_view text);
// Puts `text` on the clipboard as CF_UNICODETEXT.
void SetWideClipboardText(std::wstring_view text);

}  // namespace corvane::testing
