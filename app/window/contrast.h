// High contrast for the main window: whether it is on, and the colours that
// a control of the definition shows with it on or off.
#pragma once

#include <windows.h>

#include "window_definition.h"

namespace corvane::app {

// Whether the user has turned high contrast on (SPI_GETHIGHCONTRAST).
bool HighContrastOn();

struct ShownColours {
  COLORREF text, background;  // as the definition writes colours (system colours flagged)
};
ShownColours ColoursOf(const ControlDefinition& c, bool high_contrast);
// The background of the window and of its containers.
COLORREF WindowBackground(bool high_contrast);

}  // namespace corvane::app
