// Input behaviour of the window's edit fields beyond what the EDIT class
// offers: the integer input mode, a maximum length counted in GBK bytes
// (code page 936, the bytes the engine takes, whatever the system's code
// page), and upper case for the single-byte letters "a" to "z", for
// typing, input method text and pasting alike. A double-byte character is
// taken or refused whole.
#pragma once

#include <windows.h>

namespace corvane::app {

// Subclasses `edit` with the given settings (max_bytes 0: no limit). The
// field does its own upper-casing: give it no ES_UPPERCASE, which would also
// change full-width and other double-byte letters.
void AttachEditBehaviour(HWND edit, bool integer_input, int max_bytes, bool upper_case);

// Switches the integer input mode; it applies to the next typed character.
void SetIntegerInput(HWND edit, bool integer_input);
bool IntegerInput(HWND edit);

}  // namespace corvane::app
