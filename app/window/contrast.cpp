#include "contrast.h"

#include "contrast_colours.h"

namespace corvane::app {

static_assert(kSystemColour == kSystemColourFlag);
static_assert(system_colour::kWindow == COLOR_WINDOW && system_colour::kWindowText == COLOR_WINDOWTEXT &&
              system_colour::kButtonFace == COLOR_BTNFACE && system_colour::kButtonText == COLOR_BTNTEXT);

bool HighContrastOn() {
  HIGHCONTRASTA contrast{};
  contrast.cbSize = sizeof contrast;
  return SystemParametersInfoA(SPI_GETHIGHCONTRAST, sizeof contrast, &contrast, 0) &&
         (contrast.dwFlags & HCF_HIGHCONTRASTON);
}

ShownColours ColoursOf(const ControlDefinition& c, bool high_contrast) {
  // A field that takes input has the colours of an input field; a disabled
  // one (the check field) belongs to the window's surface.
  bool field = c.kind == Kind::EditField && c.enabled;
  return {ShownColour(c.foreground, field ? ColourRole::FieldText : ColourRole::SurfaceText, high_contrast),
          ShownColour(c.background, field ? ColourRole::FieldBackground : ColourRole::SurfaceBackground,
                      high_contrast)};
}

COLORREF WindowBackground(bool high_contrast) {
  return ShownColour(MainWindowDefinition().background, ColourRole::SurfaceBackground, high_contrast);
}

}  // namespace corvane::app
