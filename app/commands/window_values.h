// Reading the values of the main window, at the moment a handler or a
// command runs. The one place that reads controls' texts and the mode.
#pragma once

#include <windows.h>

#include <string>

#include "generate_fields.h"
#include "serial_mode.h"

namespace corvane::app {

// The text of a control, as the GBK bytes that the engine takes: read
// through the Unicode functions and converted with code page 936, whatever
// the system's code page (a full-width digit typed anywhere gives A3 B0-B9).
std::string TextOf(HWND control);

// The current mode: Imei while 单选框1 is checked, Meid otherwise.
SerialMode CurrentMode(HWND window);

// The texts and option buttons of a generate request, read once.
GenerateFields ReadGenerateFields(HWND window);

}  // namespace corvane::app
