// The banner picture: shows a JPEG image from the program's resources, shows
// the hand pointer, and reports a press of the left mouse button to its
// parent as WM_COMMAND with STN_CLICKED. The second press of a double click
// arrives as a double click and is not reported.
#pragma once

#include <windows.h>

namespace corvane::app {

inline constexpr wchar_t kBannerClass[] = L"CorvaneBanner";

// Registers the window class; `image_resource` is the RCDATA id of the JPEG.
bool RegisterBannerClass(HINSTANCE instance, int image_resource);

// Tells the banner the DPI of its window: the picture, made for 96 DPI, is
// drawn enlarged or reduced smoothly by that scale and centred in the box.
void SetBannerDpi(HWND banner, int dpi);

}  // namespace corvane::app
