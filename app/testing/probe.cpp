// corvane_probe: reads the running Corvane window for shell-script tests.
//   corvane_probe text <control-id>     prints the control's text (WM_GETTEXT)
//   corvane_probe centre <control-id>   prints the control's centre: x y
//   corvane_probe checked <control-id>  prints 1 or 0
// A control id of 0 stands for the main window. Exits with 1 when the
// window or the control does not exist.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "test_driver.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: corvane_probe text|centre|checked <control-id>\n");
    return 2;
  }
  HWND window = FindWindowA("CorvaneMainWindow", "Corvane");
  if (!window) return 1;
  int id = std::atoi(argv[2]);
  HWND control = id == 0 ? window : corvane::app::ControlHandle(window, static_cast<corvane::app::Control>(id));
  if (!control) return 1;
  if (std::strcmp(argv[1], "text") == 0) {
    std::printf("%s\n", corvane::testing::Text(control).c_str());
  } else if (std::strcmp(argv[1], "centre") == 0) {
    RECT r = corvane::testing::WindowRect(control);
    std::printf("%ld %ld\n", (r.left + r.right) / 2, (r.top + r.bottom) / 2);
  } else if (std::strcmp(argv[1], "checked") == 0) {
    std::printf("%d\n", corvane::testing::IsChecked(control) ? 1 : 0);
  } else {
    return 2;
  }
  return 0;
}
