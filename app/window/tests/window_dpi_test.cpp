// The main window at the display scales 100 %, 125 %, 150 % and 200 % (96,
// 120, 144 and 192 DPI), set in the Wine prefix before Corvane starts, and
// moved from 96 to 144 DPI with WM_DPICHANGED while it runs.
//
// Wine gives every monitor the same DPI and never sends WM_DPICHANGED by
// itself: the move is sent from inside the program (in_process.h), as
// Windows sends it when the window reaches a monitor of another scale.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "expected_places.h"
#include "in_process.h"
#include "test_driver.h"

namespace corvane::testing {
namespace {

using app::Control;
using enum app::Control;

// --- the display scale of the prefix --------------------------------------------------

// Sets LogPixels of the user for the programs started while it lives, and
// puts back what was there before, so that the other tests of the shared
// prefix run at the scale they expect.
class DisplayScale {
 public:
  explicit DisplayScale(DWORD dpi) {
    if (RegCreateKeyExA(HKEY_CURRENT_USER, "Control Panel\\Desktop", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key_,
                        nullptr) != ERROR_SUCCESS) {
      key_ = nullptr;
      return;
    }
    DWORD size = sizeof previous_;
    had_ = RegQueryValueExA(key_, "LogPixels", nullptr, nullptr, reinterpret_cast<BYTE*>(&previous_), &size) ==
           ERROR_SUCCESS;
    Set(dpi);
  }
  ~DisplayScale() {
    if (!key_) return;
    if (had_) {
      Set(previous_);
    } else {
      RegDeleteValueA(key_, "LogPixels");
    }
    RegCloseKey(key_);
  }
  DisplayScale(const DisplayScale&) = delete;
  DisplayScale& operator=(const DisplayScale&) = delete;
  bool ok() const { return key_ != nullptr; }

 private:
  void Set(DWORD dpi) {
    RegSetValueExA(key_, "LogPixels", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&dpi), sizeof dpi);
  }
  HKEY key_ = nullptr;
  DWORD previous_ = 0;
  bool had_ = false;
};

// This test reads the coordinates of Corvane's windows as they are: a thread
// that is not per-monitor aware would be shown them converted to 96 DPI.
void BecomePerMonitorAware() {
  using SetContext = BOOL(WINAPI*)(HANDLE);
  auto set = reinterpret_cast<SetContext>(reinterpret_cast<void (*)()>(
      GetProcAddress(GetModuleHandleA("user32.dll"), "SetProcessDpiAwarenessContext")));
  if (set) set(reinterpret_cast<HANDLE>(-3) /* DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE */);
}

RECT FrameAt(DWORD style, UINT dpi) {
  using Adjust = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);
  auto adjust = reinterpret_cast<Adjust>(reinterpret_cast<void (*)()>(
      GetProcAddress(GetModuleHandleA("user32.dll"), "AdjustWindowRectExForDpi")));
  RECT r{0, 0, 0, 0};
  if (adjust) adjust(&r, style, FALSE, 0, dpi);
  return r;
}

int Scale(int value, int dpi) { return MulDiv(value, dpi, 96); }

// --- the definition at 96 DPI -----------------------------------------------------------

constexpr Control kNumberFields[] = {分成几列编辑框, 数量编辑框, 单条复制编辑框, 递增数量编辑框};
constexpr int kOuterWidth = 427, kOuterHeight = 343;
constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;

HWND SpinnerOf(HWND window, Control field) { return GetDlgItem(window, app::IdOf(field) + 1000); }

// What each kind of control leaves its text, at `dpi`: a label its whole
// box; an option button its box less the round button and the gap after it;
// a command button its box less its edges, its icon and the gap after it; an
// edit field its box less its edges and margins.
SIZE RoomFor(HWND control, int dpi) {
  RECT client{};
  GetClientRect(control, &client);
  SIZE room{client.right, client.bottom};
  std::string cls = ClassName(control);
  LONG style = GetWindowLongA(control, GWL_STYLE);
  if (cls == "Button" && (style & BS_TYPEMASK) == BS_AUTORADIOBUTTON) {
    room.cx -= Scale(13, dpi) + Scale(3, dpi);
  } else if (cls == "Button") {
    room.cx -= 2 * Scale(3, dpi) + Scale(16, dpi) + Scale(2, dpi);
    room.cy -= 2 * Scale(2, dpi);
  } else if (cls == "Edit") {
    DWORD margins = static_cast<DWORD>(SendMessageA(control, EM_GETMARGINS, 0, 0));
    room.cx -= LOWORD(margins) + HIWORD(margins) + 2;
  }
  return room;
}

// --- screenshots ---------------------------------------------------------------------------

// Saves what the screen shows of the window as a 24-bit BMP file in the
// screenshots folder of the build (CORVANE_SCREENSHOTS).
void SaveScreenshot(HWND window, const std::string& name) {
  const char* folder = std::getenv("CORVANE_SCREENSHOTS");
  if (!folder) return;
  std::string dir = WindowsPath(folder);
  CreateDirectoryA(dir.c_str(), nullptr);
  RECT r = WindowRect(window);
  int width = r.right - r.left, height = r.bottom - r.top;
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(dc, bitmap);
  BitBlt(dc, 0, 0, width, height, screen, r.left, r.top, SRCCOPY);
  GdiFlush();
  DWORD row = (static_cast<DWORD>(width) * 3 + 3) & ~3u, image = row * height;
  BITMAPFILEHEADER file{0x4D42, static_cast<DWORD>(sizeof(BITMAPFILEHEADER) + sizeof info.bmiHeader + image), 0, 0,
                        static_cast<DWORD>(sizeof(BITMAPFILEHEADER) + sizeof info.bmiHeader)};
  std::ofstream out(dir + "\\" + name, std::ios::binary);
  out.write(reinterpret_cast<const char*>(&file), sizeof file);
  out.write(reinterpret_cast<const char*>(&info.bmiHeader), sizeof info.bmiHeader);
  out.write(static_cast<const char*>(bits), image);
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
}

bool ScreenShowsColourIn(const RECT& r, COLORREF colour) {
  HDC screen = GetDC(nullptr);
  bool found = WaitUntil(
      [&] {
        for (LONG y = r.top; y < r.bottom; ++y) {
          for (LONG x = r.left; x < r.right; ++x) {
            if (GetPixel(screen, x, y) == colour) return true;
          }
        }
        return false;
      },
      10'000);
  ReleaseDC(nullptr, screen);
  return found;
}

// --- the checks at one DPI -----------------------------------------------------------------

// The controls of the running window, measured in their own process.
std::map<int, ControlMeasurement> MeasureInProcess(const App& app, InProcess& probe) {
  Measurements m{};
  m.window = reinterpret_cast<std::uintptr_t>(app.window());
  std::map<int, ControlMeasurement> by_id;
  if (!probe.Call("CorvaneMeasure", m)) return by_id;
  for (int i = 0; i < m.count; ++i) by_id[m.controls[i].id] = m.controls[i];
  return by_id;
}

// The GUI font height that a program started at `dpi` gets from the system:
// the one that this test got at its own start, scaled.
int GuiFontHeightAt(int dpi) {
  LOGFONTA font{};
  GetObjectA(GetStockObject(DEFAULT_GUI_FONT), sizeof font, &font);
  HDC screen = GetDC(nullptr);
  int own = GetDeviceCaps(screen, LOGPIXELSX);
  ReleaseDC(nullptr, screen);
  return MulDiv(font.lfHeight, dpi, own);
}

void ExpectLayoutAt(const App& app, int dpi) {
  HWND window = app.window();
  for (const ExpectedPlace& p : kExpectedPlaces) {
    SCOPED_TRACE("control " + std::to_string(app::IdOf(p.control)));
    RECT r = RectInParent(app.Control(p.control));
    EXPECT_NEAR(r.left, Scale(p.x, dpi), 1);
    EXPECT_NEAR(r.top, Scale(p.y, dpi), 1);
    EXPECT_NEAR(r.right - r.left, Scale(p.width, dpi), 1);
    EXPECT_NEAR(r.bottom - r.top, Scale(p.height, dpi), 1);
  }
  for (Control c : kNumberFields) {
    SCOPED_TRACE("spinner of " + std::to_string(app::IdOf(c)));
    HWND spinner = SpinnerOf(window, c);
    ASSERT_TRUE(spinner);
    RECT field = RectInParent(app.Control(c)), r = RectInParent(spinner);
    EXPECT_EQ(r.left, field.right);
    EXPECT_EQ(r.top, field.top);
    EXPECT_NEAR(r.right - r.left, Scale(18, dpi), 1);
    EXPECT_EQ(r.bottom - r.top, field.bottom - field.top);
  }
}

void ExpectFontsAndTextsFitAt(const App& app, InProcess& probe, int dpi) {
  std::map<int, ControlMeasurement> measured = MeasureInProcess(app, probe);
  ASSERT_FALSE(measured.empty()) << "nothing measured inside Corvane";
  for (const ExpectedPlace& p : kExpectedPlaces) {
    if (p.control == 超级链接框1 || p.control == 外形框1 || p.control == 图片框1) continue;
    SCOPED_TRACE("control " + std::to_string(app::IdOf(p.control)) + " at " + std::to_string(dpi) + " DPI");
    HWND control = app.Control(p.control);
    ASSERT_TRUE(measured.count(app::IdOf(p.control)));
    const ControlMeasurement& m = measured[app::IdOf(p.control)];
    if (p.control == 单选框1 || p.control == 单选框2) {
      EXPECT_EQ(m.font_height, -Scale(12, dpi));
      EXPECT_STREQ(m.face, "宋体");
    } else {
      EXPECT_EQ(m.font_height, GuiFontHeightAt(dpi));
    }
    SIZE room = RoomFor(control, dpi);
    EXPECT_LE(m.text_width, room.cx) << Text(control);
    EXPECT_LE(m.text_height, room.cy) << Text(control);
  }
}

void ExpectColoursAndSpinners(const App& app) {
  // The option buttons keep their teal text, the fields their colours.
  for (Control c : {单选框1, 单选框2}) EXPECT_TRUE(ScreenShowsColourIn(WindowRect(app.Control(c)), RGB(0, 128, 128)));
  EXPECT_TRUE(ScreenShowsColourIn(WindowRect(app.Control(数量编辑框)), RGB(128, 224, 0)));
  EXPECT_TRUE(ScreenShowsColourIn(WindowRect(app.Control(起始数据编辑框)), RGB(255, 255, 255)));
  EXPECT_TRUE(ScreenShowsColourIn(WindowRect(app.Control(标签4)), RGB(236, 236, 236)));
  const std::pair<Control, std::pair<int, int>> ranges[] = {
      {分成几列编辑框, {1, 1000}}, {数量编辑框, {1, 10000}}, {单条复制编辑框, {1, 1000}}, {递增数量编辑框, {1, 1000}}};
  for (auto [field, range] : ranges) EXPECT_EQ(UpDownRange(SpinnerOf(app.window(), field)), range);
}

// Clicks the up or down arrow of the field's spinner.
void Spin(const App& app, Control field, bool up) {
  HWND spinner = SpinnerOf(app.window(), field);
  RECT r = WindowRect(spinner);
  int height = r.bottom - r.top;
  ClickControlAt(spinner, {(r.right - r.left) / 2, up ? height / 4 : height * 3 / 4});
}

// The window in English: %APPDATA% of the program points to a scratch
// folder whose Corvane\Corvane.ini says `language=en`, for the programs
// started while it lives.
class EnglishSetting {
 public:
  EnglishSetting() {
    char temp[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, temp);
    folder_ = std::string(temp) + "corvane-english-" + std::to_string(GetCurrentProcessId());
    CreateDirectoryA(folder_.c_str(), nullptr);
    CreateDirectoryA((folder_ + "\\Corvane").c_str(), nullptr);
    std::ofstream(folder_ + "\\Corvane\\Corvane.ini", std::ios::binary) << "[Corvane]\r\nlanguage=en\r\n";
    SetEnvironmentVariableA("APPDATA", folder_.c_str());
  }
  ~EnglishSetting() {
    SetEnvironmentVariableA("APPDATA", nullptr);
    DeleteFileA((folder_ + "\\Corvane\\Corvane.ini").c_str());
    RemoveDirectoryA((folder_ + "\\Corvane").c_str());
    RemoveDirectoryA(folder_.c_str());
  }
  EnglishSetting(const EnglishSetting&) = delete;
  EnglishSetting& operator=(const EnglishSetting&) = delete;

 private:
  std::string folder_;
};

struct Scale_ {
  int dpi;
  bool english;
};

class AtDisplayScale : public ::testing::TestWithParam<Scale_> {
 protected:
  static void SetUpTestSuite() { BecomePerMonitorAware(); }
};

TEST_P(AtDisplayScale, TheWindowIsScaledWholeAndItsTextsFit) {
  const int dpi = GetParam().dpi;
  const bool english = GetParam().english;
  DisplayScale scale(dpi);
  ASSERT_TRUE(scale.ok());
  std::optional<EnglishSetting> in_english;
  if (english) in_english.emplace();
  App app;
  ASSERT_TRUE(app.window()) << "Corvane.exe did not show its window";
  app.Activate();

  // The client area is the one at 96 DPI scaled; the window stays centred.
  RECT frame96 = FrameAt(kStyle, 96);
  RECT client{};
  GetClientRect(app.window(), &client);
  EXPECT_NEAR(client.right, Scale(kOuterWidth - (frame96.right - frame96.left), dpi), 1);
  EXPECT_NEAR(client.bottom, Scale(kOuterHeight - (frame96.bottom - frame96.top), dpi), 1);
  RECT outer = WindowRect(app.window());
  if (dpi == 96) {
    EXPECT_EQ(outer.right - outer.left, kOuterWidth);
    EXPECT_EQ(outer.bottom - outer.top, kOuterHeight);
  }
  EXPECT_EQ(outer.left, (GetSystemMetrics(SM_CXSCREEN) - (outer.right - outer.left)) / 2);
  EXPECT_EQ(outer.top, (GetSystemMetrics(SM_CYSCREEN) - (outer.bottom - outer.top)) / 2);

  ExpectLayoutAt(app, dpi);
  InProcess probe(app.process(), app.pid());
  ASSERT_TRUE(probe.loaded()) << "the probe did not load into Corvane.exe";
  ExpectFontsAndTextsFitAt(app, probe, dpi);
  ExpectColoursAndSpinners(app);
  if (english) {
    EXPECT_EQ(Text(app.Control(TMEI按钮)), "Write TXT file");
  }
  if (dpi == 96 || dpi == 144) {
    Sync(app.window());
    SaveScreenshot(app.window(), "window-dpi" + std::to_string(dpi) + (english ? "-en" : "") + ".bmp");
  }

  // The spinners wrap at the ends of their ranges.
  Spin(app, 数量编辑框, false);
  EXPECT_TRUE(WaitForText(app.Control(数量编辑框), "10000"));
  Spin(app, 数量编辑框, true);
  EXPECT_TRUE(WaitForText(app.Control(数量编辑框), "1"));
  PressKey(VK_ESCAPE);
  EXPECT_TRUE(app.WaitForExit());
}

INSTANTIATE_TEST_SUITE_P(Dpi, AtDisplayScale,
                         ::testing::Values(Scale_{96, false}, Scale_{120, false}, Scale_{144, false},
                                           Scale_{192, false}, Scale_{96, true}, Scale_{144, true},
                                           Scale_{192, true}),
                         [](const auto& info) {
                           return std::to_string(info.param.dpi) + (info.param.english ? "English" : "");
                         });

// The window runs at 96 DPI and is told that it is now at 144, as when it is
// dragged to a monitor at 150 %: it takes the suggested rectangle and lays
// itself out as a start at 144 DPI does; what the user typed, the selection,
// the focus and the spinners stay, and the fonts of 96 DPI are deleted.
TEST(DpiChange, From96To144KeepsWhatTheUserDid) {
  BecomePerMonitorAware();
  DisplayScale scale(96);
  App app;
  ASSERT_TRUE(app.window());
  app.Activate();

  // The user's work: a body with its check digit, a stepped quantity, the
  // MEID mode and the down direction, and a selection in the start field.
  ClickControl(app.Control(递减单选框));
  ASSERT_TRUE(WaitUntil([&] { return IsChecked(app.Control(递减单选框)); }));
  Spin(app, 数量编辑框, true);
  ASSERT_TRUE(WaitForText(app.Control(数量编辑框), "2"));
  HWND start = app.Control(起始数据编辑框);
  ClickControl(start);
  ASSERT_TRUE(WaitUntil([&] { return FocusOf(app.window()) == start; }));
  TypeText("35145805000001");
  ASSERT_TRUE(WaitForText(app.Control(编辑框2), "2"));
  PressKey(VK_LEFT, {VK_SHIFT});
  PressKey(VK_LEFT, {VK_SHIFT});
  ASSERT_TRUE(WaitUntil([&] { return Selection(start) == std::make_pair(12, 14); }));
  HWND quantity_spinner = SpinnerOf(app.window(), 数量编辑框);
  ASSERT_EQ(UpDownPosition(quantity_spinner), 2);

  RECT before = WindowRect(app.window());
  RECT frame = FrameAt(kStyle, 144), frame96 = FrameAt(kStyle, 96);
  int client_width = Scale(kOuterWidth - (frame96.right - frame96.left), 144);
  int client_height = Scale(kOuterHeight - (frame96.bottom - frame96.top), 144);
  RECT suggested{before.left, before.top, before.left + client_width + (frame.right - frame.left),
                 before.top + client_height + (frame.bottom - frame.top)};

  InProcess probe(app.process(), app.pid());
  ASSERT_TRUE(probe.loaded());
  DpiChange change{};
  change.window = reinterpret_cast<std::uintptr_t>(app.window());
  change.dpi = 144;
  change.suggested = suggested;
  ASSERT_TRUE(probe.Call("CorvaneSendDpiChanged", change));

  RECT after = WindowRect(app.window());
  EXPECT_EQ(after.left, suggested.left);
  EXPECT_EQ(after.top, suggested.top);
  EXPECT_EQ(after.right, suggested.right);
  EXPECT_EQ(after.bottom, suggested.bottom);
  ExpectLayoutAt(app, 144);
  ExpectFontsAndTextsFitAt(app, probe, 144);
  EXPECT_GE(change.old_fonts, 1);  // 宋体 at 96 DPI at least
  EXPECT_EQ(change.old_fonts_alive, 0) << "fonts of 96 DPI left undeleted";

  EXPECT_EQ(Text(start), "35145805000001");
  EXPECT_EQ(Text(app.Control(编辑框2)), "2");
  EXPECT_EQ(Text(app.Control(数量编辑框)), "2");
  EXPECT_TRUE(IsChecked(app.Control(递减单选框)));
  EXPECT_TRUE(IsChecked(app.Control(单选框1)));
  EXPECT_EQ(Selection(start), std::make_pair(12, 14));
  EXPECT_EQ(FocusOf(app.window()), start);
  EXPECT_EQ(UpDownPosition(quantity_spinner), 2);
  ExpectColoursAndSpinners(app);
  Spin(app, 数量编辑框, true);
  EXPECT_TRUE(WaitForText(app.Control(数量编辑框), "3"));
  PressKey(VK_ESCAPE);
  EXPECT_TRUE(app.WaitForExit());
}

}  // namespace
}  // namespace corvane::testing
