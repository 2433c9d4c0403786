// The main window of Corvane: registered, created from its definition and
// run by WinMain.
#pragma once

#include <windows.h>

namespace corvane::app {

// Registers the window classes of the main window and its own controls.
bool RegisterMainWindowClasses(HINSTANCE instance);

// Creates the main window, centred on the screen, with all its controls.
HWND CreateMainWindow(HINSTANCE instance);

// Unregisters the classes and releases what they hold (brushes, icon);
// called once no window of them is left.
void UnregisterMainWindowClasses(HINSTANCE instance);

}  // namespace corvane::app
