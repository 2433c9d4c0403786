// The message boxes of the commands: modal to the main window, one OK
// button, shown through the Unicode functions.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

#include "file_warning.h"
#include "texts.h"

namespace corvane::app {

// An information box with the text `id` of the window's language and `caption`.
void ShowInformation(HWND window, TextId id, const std::string& caption);

// A warning box with the message caption and `text` (GBK bytes).
void ShowWarning(HWND window, const std::string& text);

// A warning box with the message caption that names `path` and gives the
// system's reason for `error`.
void ShowFileWarning(HWND window, FileFailure failure, const std::wstring& path, DWORD error);

}  // namespace corvane::app
