// The system's text for an error code, in the ANSI code page.
#pragma once

#include <windows.h>

#include <string>

namespace corvane::app {

// FormatMessageA's text for `code` without its trailing line break and
// period padding; "错误 <code>" when the system has no text for it.
std::string SystemErrorText(DWORD code);

}  // namespace corvane::app
