// Scaling the window's 96-DPI definition to the display scale it runs at.
#pragma once

namespace corvane::app {

// The DPI at which the window's definition gives its pixels (100 %).
inline constexpr int kDefinitionDpi = 96;

// `value` pixels at 96 DPI in pixels at `dpi`, rounded to the nearest whole
// pixel, halves away from zero, as Win32's MulDiv(value, dpi, 96) rounds.
//
//   ScaleForDpi(427, 96) == 427
//   ScaleForDpi(18, 120) == 23      (22.5)
//   ScaleForDpi(-12, 144) == -18    (a font height)
int ScaleForDpi(int value, int dpi);

struct Size {
  int width, height;
  friend bool operator==(const Size&, const Size&) = default;
};

// The outer size of a window whose outer size at 96 DPI is `outer_at_96`
// with the frame `frame_at_96` (what the frame and caption add to the
// client area, in each direction) when it runs at `dpi` with the frame
// `frame_at_dpi`: the client area is scaled, the frame is what it is at that
// DPI. At 96 DPI it is `outer_at_96` exactly.
//
//   OuterSizeForDpi({427, 343}, {6, 25}, {8, 33}, 144) == {640 + 8, 477 + 33}
Size OuterSizeForDpi(Size outer_at_96, Size frame_at_96, Size frame_at_dpi, int dpi);

}  // namespace corvane::app
