/*
 * Finds the DPI of the system, a monitor or a window, and the frame and icon sizes that go with
 * it. Functions that older Windows lacks are looked up by name and kept in local statics, so each
 * lookup runs once. A window's own DPI is tried first, then its monitor's, then the system's.
 * Frame and icon sizes fall back to the system's metrics, scaled by the ratio of the two DPIs.
 */
#include "dpi.h"

#include "dpi_scale.h"
#include "system_library.h"

namespace corvane::app {
namespace {

#ifndef MDT_EFFECTIVE_DPI
enum MONITOR_DPI_TYPE { MDT_EFFECTIVE_DPI = 0 };
#endif

using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
using AdjustWindowRectExForDpiFn = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);
using GetSystemMetricsForDpiFn = int(WINAPI*)(int, UINT);
using GetDpiForMonitorFn = HRESULT(WINAPI*)(HMONITOR, MONITOR_DPI_TYPE, UINT*, UINT*);

// A function of user32 that older Windows may lack; null there.
template <typename Fn>
Fn User32Function(const char* name) {
  return SystemFunction<Fn>(GetModuleHandleW(L"user32.dll"), name);
}

int MonitorDpi(HMONITOR monitor) {
  // shcore.dll (Windows 8.1 and later) comes from the system folder only.
  static auto get_dpi_for_monitor =
      SystemFunction<GetDpiForMonitorFn>(LoadSystemLibrary(L"shcore.dll"), "GetDpiForMonitor");
  UINT x = 0, y = 0;
  if (monitor && get_dpi_for_monitor && SUCCEEDED(get_dpi_for_monitor(monitor, MDT_EFFECTIVE_DPI, &x, &y)) && x) {
    return static_cast<int>(x);
  }
  return SystemDpi();
}

}  // namespace

int SystemDpi() {
  HDC screen = GetDC(nullptr);
  int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSX) : 0;
  if (screen) ReleaseDC(nullptr, screen);
  // The result is never 0, which matters because the fallbacks below divide by it.
  return dpi > 0 ? dpi : kDefinitionDpi;
}

int PrimaryMonitorDpi() { return MonitorDpi(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY)); }

int DpiForWindow(HWND window) {
  static auto get_dpi_for_window = User32Function<GetDpiForWindowFn>("GetDpiForWindow");
  if (get_dpi_for_window) {
    // A result of 0 means failure and falls through to the monitor's DPI.
    if (UINT dpi = get_dpi_for_window(window)) return static_cast<int>(dpi);
  }
  return MonitorDpi(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST));
}

RECT FrameForDpi(DWORD style, DWORD ex_style, int dpi) {
  static auto adjust_for_dpi = User32Function<AdjustWindowRectExForDpiFn>("AdjustWindowRectExForDpi");
  RECT r{0, 0, 0, 0};
  if (adjust_for_dpi && adjust_for_dpi(&r, style, FALSE, ex_style, static_cast<UINT>(dpi))) {
    // Around an empty rectangle, left and top come back negative: {-8, -31, 8, 8} becomes {8, 31,
    // 8, 8}.
    return {-r.left, -r.top, r.right, r.bottom};
  }
  // Before Windows 10 the frame is known at the system DPI only; at another
  // DPI (a second monitor of Windows 8.1) it is scaled from there.
  r = {0, 0, 0, 0};
  AdjustWindowRectEx(&r, style, FALSE, ex_style);
  int system = SystemDpi();
  auto scale = [&](LONG v) { return static_cast<LONG>(MulDiv(static_cast<int>(v), dpi, system)); };
  return {scale(-r.left), scale(-r.top), scale(r.right), scale(r.bottom)};
}

int IconSizeForDpi(int metric, int dpi) {
  static auto metrics_for_dpi = User32Function<GetSystemMetricsForDpiFn>("GetSystemMetricsForDpi");
  if (metrics_for_dpi) {
    if (int size = metrics_for_dpi(metric, static_cast<UINT>(dpi)); size > 0) return size;
  }
  // An icon of 16 at a system DPI of 96 becomes 24 at 144.
  return MulDiv(GetSystemMetrics(metric), dpi, SystemDpi());
}

}  // namespace corvane::app
