// Corvane: writes batches of IMEI and MEID identifiers as text files.
#include <windows.h>
#include <commctrl.h>
#include <objbase.h>

#include "main_window.h"
#include "shown_text.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int show) {
  // COM serves the JPEG decoder of the banner and the shell's URL handling.
  HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_UPDOWN_CLASS | ICC_LINK_CLASS};
  InitCommonControlsEx(&controls);

  // The window's language: Corvane.ini's, else the user interface's.
  corvane::app::ChooseLanguage();
  HWND window = nullptr;
  if (corvane::app::RegisterMainWindowClasses(instance)) window = corvane::app::CreateMainWindow(instance);
  if (!window) {
    MessageBoxW(nullptr, corvane::app::Shown(corvane::app::TextId::NoWindow).c_str(), L"Corvane", MB_OK | MB_ICONERROR);
    corvane::app::UnregisterMainWindowClasses(instance);
    return 1;
  }
  ShowWindow(window, show);
  UpdateWindow(window);

  // The loop runs in Unicode: the edit fields of the common controls are
  // Unicode windows, and a character that an ANSI loop took apart into the
  // two bytes of its code page would reach them as two broken halves.
  MSG msg{};
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    // Esc closes the window whichever of its controls has the focus.
    if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE && (msg.hwnd == window || IsChild(window, msg.hwnd))) {
      SendMessageW(window, WM_CLOSE, 0, 0);
      continue;
    }
    // The dialog manager gives Tab between the controls and the arrow keys
    // within each group of option buttons.
    if (IsWindow(window) && IsDialogMessageW(window, &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  corvane::app::UnregisterMainWindowClasses(instance);
  if (SUCCEEDED(com)) CoUninitialize();
  return static_cast<int>(msg.wParam);
}
