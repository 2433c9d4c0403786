/*
 * Runs a table of colours and roles through ShownColour twice per row, with contrast off and on,
 * expecting first the defined value and then the system colour.
 */
#include "contrast_colours.h"

#include <gtest/gtest.h>

namespace corvane::app {
namespace {

// Puts red in the lowest byte: Rgb(128, 224, 0) is 0x0000E080. Each part must lie in 0 to 255, or
// it spills into its neighbour.
constexpr ColourValue Rgb(int r, int g, int b) {
  return static_cast<ColourValue>(r) | static_cast<ColourValue>(g) << 8 | static_cast<ColourValue>(b) << 16;
}

// Every colour the window's definition uses, in the role it has there.
TEST(ShownColour, HighContrastReplacesEveryDefinedColourByTheSystemColourOfItsRole) {
  using enum ColourRole;
  namespace sys = system_colour;
  struct Case {
    const char* what;
    ColourValue defined;
    ColourRole role;
    ColourValue high_contrast;
  };
  // The option button face is a system colour already, so both passes give the same value. The
  // disabled check field counts as surface, so it turns to the button face and not to the window
  // colour.
  const Case cases[] = {
      {"window background", Rgb(236, 236, 236), SurfaceBackground, SystemColour(sys::kButtonFace)},
      {"label text", Rgb(0, 0, 0), SurfaceText, SystemColour(sys::kButtonText)},
      {"teal option text", Rgb(0, 128, 128), SurfaceText, SystemColour(sys::kButtonText)},
      {"option button face", SystemColour(sys::kButtonFace), SurfaceBackground, SystemColour(sys::kButtonFace)},
      {"white field", Rgb(255, 255, 255), FieldBackground, SystemColour(sys::kWindow)},
      {"green quantity field", Rgb(128, 224, 0), FieldBackground, SystemColour(sys::kWindow)},
      {"field text", Rgb(0, 0, 0), FieldText, SystemColour(sys::kWindowText)},
      {"disabled check field", Rgb(236, 236, 236), SurfaceBackground, SystemColour(sys::kButtonFace)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ShownColour(c.defined, c.role, false), c.defined) << c.what << ", contrast off";
    EXPECT_EQ(ShownColour(c.defined, c.role, true), c.high_contrast) << c.what << ", contrast on";
  }
}

}  // namespace
}  // namespace corvane::app
