// The display scale of the main window. Windows 7 and 8 lack the per-monitor
// functions, so each is looked up when it is first needed; where one is
// missing, the system DPI of the screen stands in.
#pragma once

#include <windows.h>

namespace corvane::app {

// The DPI of the screen as the process sees it: GetDeviceCaps(LOGPIXELSX).
int SystemDpi();

// The DPI of the monitor that holds the top-left corner of the screen (the
// primary monitor), where the window is centred at start.
int PrimaryMonitorDpi();

// The DPI at which `window` is drawn.
int DpiForWindow(HWND window);

// What the frame and caption bar of a window of these styles add to its
// client area at `dpi`: {left, top, right, bottom}, each counted outwards.
RECT FrameForDpi(DWORD style, DWORD ex_style, int dpi);

// A small or large icon size (SM_CXSMICON, SM_CXICON) at `dpi`.
int IconSizeForDpi(int metric, int dpi);

}  // namespace corvane::app
