// The banner picture: shows a JPEG image from the program's resources, shows
// the hand pointer, and reports a press of the left mouse button to its
// parent as WM_COMMAND with STN_CLICKED. The second press of a double click
// arrives as a double click and is not reported.
#pragma once

#include <windows.h>

namespace corvane::app {

inline constexpr char kBannerClass[] = "CorvaneBanner";

// Registers the window class; `image_resource` is the RCDATA id of the JPEG.
bool RegisterBannerClass(HINSTANCE instance, int image_resource);

}  // namespace corvane::app
