#include "dpi_layout.h"

#include "dpi.h"
#include "dpi_scale.h"

namespace corvane::app {

Place PlaceAtDpi(const ControlDefinition& c, int dpi) {
  return {ScaleForDpi(c.x, dpi), ScaleForDpi(c.y, dpi), ScaleForDpi(c.width, dpi), ScaleForDpi(c.height, dpi)};
}

Place SpinnerPlaceAtDpi(const ControlDefinition& field, int dpi) {
  Place f = PlaceAtDpi(field, dpi);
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
  fonts.song = CreateFontW(-ScaleForDpi(12, dpi), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, GB2312_CHARSET,
                           OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                           L"宋体");
  auto stock = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  fonts.gui = stock;
  if (int system = SystemDpi(); dpi != system) {
    LOGFONTW font{};
    if (GetObjectW(stock, sizeof font, &font) == sizeof font) {
      font.lfHeight = MulDiv(font.lfHeight, dpi, system);
      font.lfWidth = MulDiv(font.lfWidth, dpi, system);
      if (HFONT scaled = CreateFontIndirectW(&font)) {
        fonts.gui = scaled;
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
  fonts = {};
}

}  // namespace corvane::app
