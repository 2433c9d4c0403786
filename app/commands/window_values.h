// Reading the values of the main window that the commands use, at the
// moment a command runs.
#pragma once

#include <windows.h>

#include "generate_fields.h"
#include "serial_mode.h"

namespace corvane::app {

// The texts and option buttons of a generate request, read once.
GenerateFields ReadGenerateFields(HWND window);

// The current mode: Imei while 单选框1 is checked.
SerialMode ReadMode(HWND window);

}  // namespace corvane::app
