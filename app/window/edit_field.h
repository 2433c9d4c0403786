// Input behaviour of the window's edit fields beyond what the EDIT class
// offers: the integer input mode, and a maximum length counted in bytes of
// the ANSI code page for typing and pasting alike.
#pragma once

#include <windows.h>

namespace corvane::app {

// Subclasses `edit` with the given settings (max_bytes 0: no limit).
void AttachEditBehaviour(HWND edit, bool integer_input, int max_bytes);

// Switches the integer input mode; it applies to the next typed character.
void SetIntegerInput(HWND edit, bool integer_input);
bool IntegerInput(HWND edit);

}  // namespace corvane::app
