// The system's text for an error code.
#pragma once

#include <windows.h>

#include <string>

namespace corvane::app {

// FormatMessageW's text for `code` without its trailing line break and
// period padding, in the user's language where the system has it; the
// window's "错误 <code>" ("Error <code>") when the system has no text for it.
std::wstring SystemErrorText(DWORD code);

}  // namespace corvane::app
