/*
 * Passes a defined colour through, or under high contrast lets the role alone choose a system
 * colour.
 */
#include "contrast_colours.h"

namespace corvane::app {

ColourValue ShownColour(ColourValue defined, ColourRole role, bool high_contrast) {
  if (!high_contrast) return defined;
  switch (role) {
    case ColourRole::SurfaceText:
      return SystemColour(system_colour::kButtonText);
    case ColourRole::SurfaceBackground:
      return SystemColour(system_colour::kButtonFace);
    case ColourRole::FieldText:
      return SystemColour(system_colour::kWindowText);
    case ColourRole::FieldBackground:
      return SystemColour(system_colour::kWindow);
  }
  // Reached only by a value outside the enumeration, since all four roles return above.
  return defined;
}

}  // namespace corvane::app
