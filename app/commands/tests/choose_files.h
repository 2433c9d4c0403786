// The dialogs of the complete command, answered as a user answers them.
#pragma once

#include <windows.h>

#include <string_view>

namespace corvane::testing {

// Starts the complete command of the running Corvane (process `pid`, its
// complete button `button`): chooses `input` in the open dialog and `output`,
// an existing file, in the save dialog, and confirms that it is replaced.
// A step that does not come fails the test (a fatal failure).
void ChooseFilesToComplete(DWORD pid, HWND button, std::string_view input, std::string_view output);

}  // namespace corvane::testing
