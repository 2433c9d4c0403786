// The message boxes of the commands: modal to the main window, one OK button.
#pragma once

#include <windows.h>

#include <string>

#include "file_warning.h"

namespace corvane::app {

// An information box with `text` and `caption`.
void ShowInformation(HWND window, const char* text, const char* caption);

// A warning box with the message caption and `text`.
void ShowWarning(HWND window, const std::string& text);

// A warning box with the message caption that names `path` and gives the
// system's reason for `error`.
void ShowFileWarning(HWND window, FileFailure failure, const std::string& path, DWORD error);

}  // namespace corvane::app
