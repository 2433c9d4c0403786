/*
 * Turns the window's definition, written for 96 DPI, into places, sizes and fonts for a given DPI.
 * PlaceAtDpi does the plain scaling; the fitted and spinner places start from its result. Fitting
 * measures the control's current text in the font it is given, so the control must already have
 * its parent and its text. A FontSet comes from CreateFontSet and goes back to DeleteFontSet.
 */
#include "dpi_layout.h"

#include "dpi.h"
#include "dpi_scale.h"
#include "text_fit.h"

#include <string>

namespace corvane::app {

Place PlaceAtDpi(const ControlDefinition& c, int dpi) {
  return {ScaleForDpi(c.x, dpi), ScaleForDpi(c.y, dpi), ScaleForDpi(c.width, dpi), ScaleForDpi(c.height, dpi)};
}

namespace {

// What a control needs beside its text, at 96 DPI.
int EdgesBesideText(Kind kind) {
  switch (kind) {
    case Kind::OptionButton: return 13 + 3 + 2;       // the round button, the gap, a margin
    case Kind::CommandButton: return 2 * 3 + 16 + 2;  // the edges, the icon, the gap
    default: return 0;
  }
}

int TextWidth(HWND control, HFONT font) {
  // One extra unit leaves room for the terminating zero; the text is then cut to what was really
  // copied.
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(control)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(control, text.data(), static_cast<int>(text.size()))));
  if (text.empty()) return 0;
  HDC dc = GetDC(control);
  HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
  SIZE extent{};
  GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
  if (old) SelectObject(dc, old);
  ReleaseDC(control, dc);
  return extent.cx;
}

}  // namespace

Place FittedPlaceAtDpi(HWND control, const ControlDefinition& c, int dpi, HFONT font) {
  Place place = PlaceAtDpi(c, dpi);
  if (c.kind != Kind::Label && c.kind != Kind::OptionButton && c.kind != Kind::CommandButton) return place;
  RECT container{};
  GetClientRect(GetParent(control), &container);
  // An option button needs 18 beside its text at 96 DPI, and 27 at 144.
  const int needed = TextWidth(control, font) + ScaleForDpi(EdgesBesideText(c.kind), dpi);
  const Span span = FitText({place.x, place.width}, needed, c.align == Align::Right, container.right);
  return {span.left, place.y, span.width, place.height};
}

Place SpinnerPlaceAtDpi(const ControlDefinition& field, int dpi) {
  Place f = PlaceAtDpi(field, dpi);
  // The spinner starts at the field's scaled right edge, so rounding can't open a gap or an
  // overlap between the two.
  return {f.x + f.width, f.y, ScaleForDpi(kSpinnerWidth, dpi), f.height};
}

SIZE WindowSizeAtDpi(const WindowDefinition& w, int dpi) {
  auto total = [](const RECT& frame) { return Size{frame.left + frame.right, frame.top + frame.bottom}; };
  Size size = OuterSizeForDpi({w.width, w.height}, total(FrameForDpi(w.style, 0, kDefinitionDpi)),
                              total(FrameForDpi(w.style, 0, dpi)), dpi);
  return {size.width, size.height};
}

FontSet CreateFontSet(int dpi) {
  FontSet fonts;
  fonts.dpi = dpi;
  // A negative height asks for the character height without internal leading: -12 at 96 DPI is 9
  // points, and at 144 DPI it becomes -18.
  fonts.song = CreateFontW(-ScaleForDpi(12, dpi), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, GB2312_CHARSET,
                           OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                           L"宋体");
  auto stock = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  fonts.gui = stock;
  if (int system = SystemDpi(); dpi != system) {
    LOGFONTW font{};
    if (GetObjectW(stock, sizeof font, &font) == sizeof font) {
      // MulDiv keeps the sign, so -12 stays a character height and becomes -18 from 96 to 144 DPI.
      // A width of 0, which lets the system choose, stays 0.
      font.lfHeight = MulDiv(font.lfHeight, dpi, system);
      font.lfWidth = MulDiv(font.lfWidth, dpi, system);
      if (HFONT scaled = CreateFontIndirectW(&font)) {
        fonts.gui = scaled;
        // Set only for a copy made here; if a step fails, the stock font stays in use and isn't
        // owned.
        fonts.owns_gui = true;
      }
    }
  }
  return fonts;
}

HFONT FontOf(const FontSet& fonts, Font font) { return font == Font::Song9 ? fonts.song : fonts.gui; }

void DeleteFontSet(FontSet& fonts) {
  if (fonts.song) DeleteObject(fonts.song);
  if (fonts.owns_gui) DeleteObject(fonts.gui);
  // Emptying the set makes a second call harmless.
  fonts = {};
}

}  // namespace corvane::app
