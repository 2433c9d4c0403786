// The colours the window shows: those of its definition, or the system's
// colours while the user has high contrast on.
#pragma once

#include <cstdint>

namespace corvane::app {

// A colour as the window system takes it: 0x00BBGGRR, or a system colour
// written as kSystemColourFlag | its index (the indices of GetSysColor).
using ColourValue = std::uint32_t;
inline constexpr ColourValue kSystemColourFlag = 0x80000000;

namespace system_colour {
inline constexpr int kWindow = 5;       // COLOR_WINDOW: the inside of an edit field
inline constexpr int kWindowText = 8;   // COLOR_WINDOWTEXT: the text in it
inline constexpr int kButtonFace = 15;  // COLOR_BTNFACE: dialog and button surface
inline constexpr int kButtonText = 18;  // COLOR_BTNTEXT: the text on that surface
}  // namespace system_colour

constexpr ColourValue SystemColour(int index) { return kSystemColourFlag | static_cast<ColourValue>(index); }

// Where a colour is used: the text or the background of a field that takes
// input, or of anything else on the window's surface (the window itself,
// labels, option buttons, a disabled field).
enum class ColourRole { SurfaceText, SurfaceBackground, FieldText, FieldBackground };

// The colour to draw for a colour of the definition in `role`. With high
// contrast off it is the defined colour itself, unchanged; with it on, every
// fixed colour yields to the system colour of its role, which the user's
// high-contrast theme sets.
ColourValue ShownColour(ColourValue defined, ColourRole role, bool high_contrast);

}  // namespace corvane::app
