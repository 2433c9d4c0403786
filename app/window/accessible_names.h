// The names that screen readers announce for the main window's fields.
#pragma once

#include <windows.h>

namespace corvane::app {

// Names each edit field, and the spinner beside it, after its own label:
// the label's text without its trailing colon (and the check field's
// "(校验码)" without its parentheses). The names are set as annotations of
// the window system's accessibility layer, reached through COM.
void NameFields(HWND window);

// Removes the annotations again; called while the window is destroyed.
void ClearFieldNames(HWND window);

}  // namespace corvane::app
