// Reading the values of the main window, at the moment a handler or a
// command runs. The one place that reads controls' texts and the mode.
#pragma once

#include <windows.h>

#include <string>

#include "generate_fields.h"
#include "serial_mode.h"

namespace corvane::app {

// The text of a control, as ANSI code page bytes.
std::string TextOf(HWND control);

// The current mode: Imei while 单选框1 is checked, Meid otherwise.
SerialMode CurrentMode(HWND window);

// The texts and option buttons of a generate request, read once.
GenerateFields ReadGenerateFields(HWND window);

}  // namespace corvane::app
