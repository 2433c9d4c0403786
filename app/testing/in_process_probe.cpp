// corvane_in_process_probe.dll: loaded into the running Corvane.exe by the
// tests (in_process.h). Each function runs on a thread of its own, takes one
// block and returns 0 when it has filled it in.
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <set>
#include <vector>

#include "in_process.h"

namespace {

using corvane::testing::ControlMeasurement;
using corvane::testing::DpiChange;
using corvane::testing::Measurements;

BOOL CALLBACK Collect(HWND window, LPARAM data) {
  reinterpret_cast<std::vector<HWND>*>(data)->push_back(window);
  return TRUE;
}

std::vector<HWND> Descendants(HWND window) {
  std::vector<HWND> found;
  EnumChildWindows(window, Collect, reinterpret_cast<LPARAM>(&found));
  return found;
}

HFONT FontOf(HWND control) {
  DWORD_PTR font = 0;
  SendMessageTimeoutA(control, WM_GETFONT, 0, 0, SMTO_NORMAL, 10'000, &font);
  return reinterpret_cast<HFONT>(font);
}

ControlMeasurement Measure(HWND control) {
  ControlMeasurement m{};
  m.id = GetDlgCtrlID(control);
  // The text as the control holds it, in UTF-16, whatever the code page.
  wchar_t text[512] = {};
  DWORD_PTR length = 0;
  SendMessageTimeoutW(control, WM_GETTEXT, std::size(text), reinterpret_cast<LPARAM>(text), SMTO_NORMAL, 10'000,
                      &length);
  HFONT font = FontOf(control);
  HDC dc = GetDC(control);
  HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
  SIZE extent{};
  GetTextExtentPoint32W(dc, text, static_cast<int>(std::wcslen(text)), &extent);
  if (!extent.cy) {
    TEXTMETRICA metrics{};
    GetTextMetricsA(dc, &metrics);
    extent.cy = metrics.tmHeight;
  }
  if (old) SelectObject(dc, old);
  ReleaseDC(control, dc);
  m.text_width = extent.cx;
  m.text_height = extent.cy;
  LOGFONTA logical{};
  if (font && GetObjectA(font, sizeof logical, &logical)) {
    m.font_height = logical.lfHeight;
    m.font_weight = logical.lfWeight;
    m.font_is_stock = font == GetStockObject(DEFAULT_GUI_FONT);
    std::memcpy(m.face, logical.lfFaceName, sizeof m.face);
  }
  return m;
}

bool IsStock(HGDIOBJ object) {
  for (int i = 0; i <= DC_PEN; ++i) {
    if (GetStockObject(i) == object) return true;
  }
  return false;
}

}  // namespace

extern "C" __declspec(dllexport) DWORD WINAPI CorvaneMeasure(void* data) {
  auto* block = static_cast<Measurements*>(data);
  HWND window = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(block->window));
  if (!IsWindow(window)) return 1;
  block->count = 0;
  for (HWND control : Descendants(window)) {
    if (block->count == static_cast<int>(std::size(block->controls))) break;
    block->controls[block->count++] = Measure(control);
  }
  return 0;
}

extern "C" __declspec(dllexport) DWORD WINAPI CorvaneSendDpiChanged(void* data) {
  auto* block = static_cast<DpiChange*>(data);
  HWND window = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(block->window));
  if (!IsWindow(window)) return 1;
  std::set<HFONT> before;
  for (HWND control : Descendants(window)) {
    if (HFONT font = FontOf(control); font && !IsStock(font)) before.insert(font);
  }
  RECT suggested = block->suggested;
  DWORD_PTR result = 0;
  if (!SendMessageTimeoutA(window, WM_DPICHANGED, MAKEWPARAM(block->dpi, block->dpi),
                           reinterpret_cast<LPARAM>(&suggested), SMTO_NORMAL, 30'000, &result)) {
    return 2;
  }
  std::set<HFONT> after;
  for (HWND control : Descendants(window)) after.insert(FontOf(control));
  block->old_fonts = static_cast<int>(before.size());
  block->old_fonts_alive = static_cast<int>(std::count_if(before.begin(), before.end(), [&](HFONT font) {
    return !after.count(font) && GetObjectType(font) != 0;
  }));
  return 0;
}

BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }
