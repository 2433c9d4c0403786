/*
 * Strips the theme from one control through a uxtheme.dll function that is looked up once and
 * kept.
 */
#include "visual_style.h"

#include <uxtheme.h>

#include "system_library.h"

namespace corvane::app {

void DrawWithoutVisualStyle(HWND control) {
  static const auto set_window_theme =
      SystemFunction<decltype(&SetWindowTheme)>(LoadSystemLibrary(L"uxtheme.dll"), "SetWindowTheme");
  if (set_window_theme) set_window_theme(control, L" ", L" ");
}

}  // namespace corvane::app
