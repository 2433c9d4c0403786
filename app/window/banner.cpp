#include "banner.h"

#include "jpeg.h"

namespace corvane::app {
namespace {

int g_image_resource = 0;

HBITMAP ImageOf(HWND banner) { return reinterpret_cast<HBITMAP>(GetWindowLongPtrA(banner, 0)); }

void Paint(HWND banner) {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(banner, &paint);
  RECT client;
  GetClientRect(banner, &client);
  FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
  if (HBITMAP image = ImageOf(banner)) {
    BITMAP info{};
    GetObjectA(image, sizeof info, &info);
    // The image is centred; what does not fit into the box is cut off evenly.
    int x = (client.right - info.bmWidth) / 2, y = (client.bottom - info.bmHeight) / 2;
    HDC memory = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(memory, image);
    BitBlt(dc, x, y, info.bmWidth, info.bmHeight, memory, 0, 0, SRCCOPY);
    SelectObject(memory, old);
    DeleteDC(memory);
  }
  EndPaint(banner, &paint);
}

LRESULT CALLBACK BannerProc(HWND banner, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_CREATE: {
      auto* create = reinterpret_cast<CREATESTRUCTA*>(lparam);
      SetWindowLongPtrA(banner, 0, reinterpret_cast<LONG_PTR>(LoadJpegResource(create->hInstance, g_image_resource)));
      return 0;
    }
    case WM_PAINT:
      Paint(banner);
      return 0;
    case WM_LBUTTONDOWN:
      SendMessageA(GetParent(banner), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(banner), STN_CLICKED),
                   reinterpret_cast<LPARAM>(banner));
      return 0;
    case WM_NCDESTROY:
      if (HBITMAP image = ImageOf(banner)) DeleteObject(image);
      break;
  }
  return DefWindowProcA(banner, message, wparam, lparam);
}

}  // namespace

bool RegisterBannerClass(HINSTANCE instance, int image_resource) {
  g_image_resource = image_resource;
  WNDCLASSA wc{};
  wc.style = CS_DBLCLKS;  // a second quick press becomes WM_LBUTTONDBLCLK
  wc.lpfnWndProc = BannerProc;
  wc.cbWndExtra = sizeof(LONG_PTR);
  wc.hInstance = instance;
  wc.hCursor = LoadCursorA(nullptr, IDC_HAND);
  wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
  wc.lpszClassName = kBannerClass;
  return RegisterClassA(&wc) != 0;
}

}  // namespace corvane::app
