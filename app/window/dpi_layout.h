// The main window at a display scale: every place, size and font of its
// definition, which holds them at 96 DPI, scaled to the window's DPI here and
// nowhere else.
#pragma once

#include <windows.h>

#include "window_definition.h"

namespace corvane::app {

struct Place {
  int x, y, width, height;
};

// The control's place and size in its container at `dpi`.
Place PlaceAtDpi(const ControlDefinition& c, int dpi);
// The place of `control`, made from the definition `c`, at `dpi`, widened
// where its text in `font` would not fit (text_fit.h): a label needs its
// text's width, an option button the round button and gap beside it too, a
// command button its edges and icon too. Fields and pictures keep theirs.
Place FittedPlaceAtDpi(HWND control, const ControlDefinition& c, int dpi, HFONT font);
// The place of the spinner that stands right of the number field `field`.
Place SpinnerPlaceAtDpi(const ControlDefinition& field, int dpi);
// The outer size of the main window at `dpi`: its client area scaled and the
// frame at that DPI around it.
SIZE WindowSizeAtDpi(const WindowDefinition& w, int dpi);

// The fonts of the controls at one DPI. Where the window's DPI is the
// system's, the default GUI font is the stock one, made for that DPI;
// elsewhere a copy of it at the window's DPI.
struct FontSet {
  int dpi = 0;
  HFONT song = nullptr;  // 宋体, 9 points
  HFONT gui = nullptr;   // the default GUI font
  bool owns_gui = false;
};
FontSet CreateFontSet(int dpi);
HFONT FontOf(const FontSet& fonts, Font font);
// Deletes the fonts that the set made; no control may use them any more.
void DeleteFontSet(FontSet& fonts);

}  // namespace corvane::app
