/*
 * Implements a window class that paints a JPEG resource centred in its box and tells its parent
 * about clicks. Each banner keeps its state in its own window memory: WM_CREATE loads the picture,
 * SetBannerDpi stores the scale and asks for a repaint, and painting makes the scaled copy when it
 * needs one. The copy is kept for later paints, and both bitmaps are deleted when the window goes.
 * The class must be registered before a banner is created, since registration also sets the
 * picture to load.
 */
#include "banner.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "dpi_scale.h"
#include "image_scale.h"
#include "jpeg.h"

namespace corvane::app {
namespace {

// Shared by all banners: RegisterBannerClass writes it, and WM_CREATE reads it.
int g_image_resource = 0;

// The banner's window memory: the picture as loaded, the picture at the
// banner's DPI (made when first drawn at it), and that DPI (0 is 96).
constexpr int kImageSlot = 0, kScaledSlot = sizeof(LONG_PTR), kDpiSlot = 2 * sizeof(LONG_PTR);

HBITMAP ImageOf(HWND banner) { return reinterpret_cast<HBITMAP>(GetWindowLongPtrW(banner, kImageSlot)); }
HBITMAP ScaledOf(HWND banner) { return reinterpret_cast<HBITMAP>(GetWindowLongPtrW(banner, kScaledSlot)); }

void DropScaled(HWND banner) {
  if (HBITMAP scaled = ScaledOf(banner)) DeleteObject(scaled);
  // The slot is cleared as well, so that no later paint or second drop meets a deleted handle.
  SetWindowLongPtrW(banner, kScaledSlot, 0);
}

// The picture resized smoothly to `width` × `height`, as a new bitmap.
HBITMAP Resized(HDC dc, HBITMAP image, int width, int height) {
  // The caller owns the returned bitmap; the result is null if the pixels can't be read or the new
  // bitmap can't be made.
  BITMAP info{};
  GetObjectA(image, sizeof info, &info);
  BITMAPINFO format{};
  format.bmiHeader.biSize = sizeof format.bmiHeader;
  format.bmiHeader.biWidth = info.bmWidth;
  format.bmiHeader.biHeight = -info.bmHeight;  // top row first
  format.bmiHeader.biPlanes = 1;
  format.bmiHeader.biBitCount = 32;
  format.bmiHeader.biCompression = BI_RGB;
  Image source{info.bmWidth, info.bmHeight, std::vector<std::uint32_t>(static_cast<std::size_t>(info.bmWidth) * info.bmHeight)};
  if (!GetDIBits(dc, image, 0, info.bmHeight, source.pixels.data(), &format, DIB_RGB_COLORS)) return nullptr;
  Image target = ResizeSmoothly(source, width, height);
  format.bmiHeader.biWidth = width;
  format.bmiHeader.biHeight = -height;
  void* bits = nullptr;
  HBITMAP result = CreateDIBSection(dc, &format, DIB_RGB_COLORS, &bits, nullptr, 0);
  // At 32 bits per pixel the rows have no padding, so the whole picture can be copied as one run.
  if (result && bits) std::copy(target.pixels.begin(), target.pixels.end(), static_cast<std::uint32_t*>(bits));
  return result;
}

// What to draw: the picture itself at 96 DPI, otherwise the picture at the
// banner's DPI.
HBITMAP PictureToDraw(HWND banner, HDC dc) {
  HBITMAP image = ImageOf(banner);
  int dpi = static_cast<int>(GetWindowLongPtrW(banner, kDpiSlot));
  // A DPI of 0 means that SetBannerDpi has not been called yet; the picture is then drawn as
  // loaded.
  if (!image || dpi == 0 || dpi == kDefinitionDpi) return image;
  BITMAP info{};
  GetObjectA(image, sizeof info, &info);
  int width = ScaleForDpi(info.bmWidth, dpi), height = ScaleForDpi(info.bmHeight, dpi);
  if (HBITMAP scaled = ScaledOf(banner)) {
    BITMAP have{};
    GetObjectA(scaled, sizeof have, &have);
    // The kept copy is recognised by its size alone. A picture 200 wide needs 300 at 144 DPI, so a
    // copy made for another scale fails this test and is replaced.
    if (have.bmWidth == width && have.bmHeight == height) return scaled;
    DropScaled(banner);
  }
  HBITMAP scaled = Resized(dc, image, width, height);
  SetWindowLongPtrW(banner, kScaledSlot, reinterpret_cast<LONG_PTR>(scaled));
  // If resizing failed, the slot holds null: this paint uses the unscaled picture and the next one
  // tries again.
  return scaled ? scaled : image;
}

void Paint(HWND banner) {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(banner, &paint);
  RECT client;
  GetClientRect(banner, &client);
  FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
  if (HBITMAP image = PictureToDraw(banner, dc)) {
    BITMAP info{};
    GetObjectA(image, sizeof info, &info);
    // The image is centred; what does not fit into the box is cut off evenly.
    int x = (client.right - info.bmWidth) / 2, y = (client.bottom - info.bmHeight) / 2;
    HDC memory = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(memory, image);
    // With a box 100 wide and a picture 120 wide, x is -10, and clipping drops 10 columns on each
    // side.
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
      SetWindowLongPtrW(banner, kImageSlot,
                        reinterpret_cast<LONG_PTR>(LoadJpegResource(create->hInstance, g_image_resource)));
      return 0;
    }
    case WM_PAINT:
      Paint(banner);
      return 0;
    case WM_LBUTTONDOWN:
      SendMessageW(GetParent(banner), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(banner), STN_CLICKED),
                   reinterpret_cast<LPARAM>(banner));
      return 0;
    case WM_NCDESTROY:
      // The window memory can still be read during this message, the last one a window gets, so
      // both bitmaps are released here.
      if (HBITMAP image = ImageOf(banner)) DeleteObject(image);
      DropScaled(banner);
      break;
  }
  return DefWindowProcW(banner, message, wparam, lparam);
}

}  // namespace

void SetBannerDpi(HWND banner, int dpi) {
  SetWindowLongPtrW(banner, kDpiSlot, dpi);
  InvalidateRect(banner, nullptr, TRUE);
}

bool RegisterBannerClass(HINSTANCE instance, int image_resource) {
  g_image_resource = image_resource;
  WNDCLASSW wc{};
  wc.style = CS_DBLCLKS;  // a second quick press becomes WM_LBUTTONDBLCLK
  wc.lpfnWndProc = BannerProc;
  // Room for the three slots above; a new slot needs more here. The system fills it with zeros, so
  // a new banner starts with no bitmaps and DPI 0.
  wc.cbWndExtra = 3 * sizeof(LONG_PTR);
  wc.hInstance = instance;
  wc.hCursor = LoadCursorA(nullptr, IDC_HAND);
  wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
  wc.lpszClassName = kBannerClass;
  return RegisterClassW(&wc) != 0;
}

}  // namespace corvane::app
