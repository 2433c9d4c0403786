// The visual style of single controls. UxTheme.dll, which holds it, is not
// among the DLLs that Windows always takes from the system folder, so it is
// not imported by name but loaded from the system folder on first use.
#pragma once

#include <windows.h>

namespace corvane::app {

// Draws `control` without the visual style: SetWindowTheme with class lists
// that name no class of the style. Without UxTheme.dll the control is drawn
// as it would be anyway.
void DrawWithoutVisualStyle(HWND control);

}  // namespace corvane::app
