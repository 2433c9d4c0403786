// The main window for people who work from the keyboard or with a screen
// reader: the real Corvane.exe under Wine, driven with real key presses.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_driver.h"

namespace corvane::testing {
namespace {

using app::Control;
using enum app::Control;

class Keyboard : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(app_.window()) << "Corvane.exe did not show its window";
    app_.Activate();
  }

  HWND operator[](Control c) const { return app_.Control(c); }
  HWND Focus() const { return FocusOf(app_.window()); }

  // The control that has the focus, by its identifier (0 when it is none of
  // the window's controls), for readable failures.
  int FocusId() const { return GetDlgCtrlID(Focus()); }

  // Presses the key and waits until the focus has moved on.
  void Press(WORD vk, std::initializer_list<WORD> modifiers = {}) {
    HWND before = Focus();
    PressKey(vk, modifiers);
    WaitUntil([&] { return Focus() != before; });
  }

  App app_;
};

// Row by row from the top, left to right; the option pairs are one stop each.
const std::vector<Control> kCycle = {
    起始数据编辑框, 递增数量编辑框, 递增单选框, 单条复制编辑框, 分成几列编辑框,
    数量编辑框,     TMEI按钮,       TMEI按钮2,  单选框1,
};

TEST_F(Keyboard, TabAndShiftTabGoAroundTheControlsInTheOrderOnScreen) {
  // The first focus is in the start field.
  ASSERT_TRUE(WaitUntil([&] { return Focus() == (*this)[起始数据编辑框]; })) << FocusId();

  for (size_t i = 1; i <= kCycle.size(); ++i) {
    Control expected = kCycle[i % kCycle.size()];
    Press(VK_TAB);
    ASSERT_EQ(Focus(), (*this)[expected]) << "Tab " << i << ": expected " << app::IdOf(expected) << ", got "
                                         << FocusId();
  }
  for (size_t i = 1; i <= kCycle.size(); ++i) {
    Control expected = kCycle[kCycle.size() - i];
    Press(VK_TAB, {VK_SHIFT});
    ASSERT_EQ(Focus(), (*this)[expected]) << "Shift+Tab " << i << ": expected " << app::IdOf(expected)
                                         << ", got " << FocusId();
  }
}

TEST_F(Keyboard, AnOptionPairIsOneStopWhoseArrowKeysMoveWithinIt) {
  ASSERT_TRUE(WaitUntil([&] { return Focus() == (*this)[起始数据编辑框]; }));
  Press(VK_TAB);
  Press(VK_TAB);
  ASSERT_EQ(Focus(), (*this)[递增单选框]) << FocusId();
  Press(VK_RIGHT);
  ASSERT_EQ(Focus(), (*this)[递减单选框]) << FocusId();
  EXPECT_TRUE(IsChecked((*this)[递减单选框]));
  EXPECT_FALSE(IsChecked((*this)[递增单选框]));
  Press(VK_LEFT);
  ASSERT_EQ(Focus(), (*this)[递增单选框]) << FocusId();
  EXPECT_TRUE(IsChecked((*this)[递增单选框]));
  // With the other button checked the pair is still one stop either way.
  Press(VK_RIGHT);
  ASSERT_TRUE(IsChecked((*this)[递减单选框]));
  Press(VK_TAB);
  EXPECT_EQ(Focus(), (*this)[单条复制编辑框]) << FocusId();
  Press(VK_TAB, {VK_SHIFT});
  EXPECT_TRUE(Focus() == (*this)[递减单选框] || Focus() == (*this)[递增单选框]) << FocusId();
  Press(VK_TAB, {VK_SHIFT});
  EXPECT_EQ(Focus(), (*this)[递增数量编辑框]) << FocusId();
}

// Makes the stand-in annotation service (name_recorder.cpp) the COM server
// of CLSID_AccPropServices while it lives, and puts the system's own back
// afterwards. (Wine does not let a registration for the current user take
// precedence over its own here.)
class NameRecorder {
 public:
  NameRecorder() {
    if (RegCreateKeyExA(HKEY_CLASSES_ROOT, kKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key_, nullptr) != 0) return;
    char previous[MAX_PATH] = {};
    DWORD size = sizeof previous;
    if (RegQueryValueExA(key_, nullptr, nullptr, nullptr, reinterpret_cast<BYTE*>(previous), &size) == 0) {
      previous_ = previous;
    }
    Set(WindowsPath(CORVANE_NAME_RECORDER));
  }
  ~NameRecorder() {
    if (!key_) return;
    if (previous_.empty()) {
      RegDeleteValueA(key_, nullptr);
    } else {
      Set(previous_);
    }
    RegCloseKey(key_);
  }
  NameRecorder(const NameRecorder&) = delete;
  NameRecorder& operator=(const NameRecorder&) = delete;

 private:
  void Set(const std::string& dll) {
    RegSetValueExA(key_, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(dll.c_str()),
                   static_cast<DWORD>(dll.size() + 1));
  }
  static constexpr char kKey[] = "CLSID\\{B5F8350B-0548-48B1-A6EE-88BD00B4A5E7}\\InprocServer32";
  HKEY key_ = nullptr;
  std::string previous_;
};

// The name that the program gave the control through the annotation service.
std::string AccessibleName(HWND control) {
  auto atom = static_cast<ATOM>(reinterpret_cast<UINT_PTR>(GetPropA(control, "CorvaneTestAccName")));
  if (!atom) return "(none)";
  char name[256] = {};
  GlobalGetAtomNameA(atom, name, sizeof name);
  return name;
}

class Names : public ::testing::Test {
 protected:
  NameRecorder recorder_;  // before the program starts
  App app_;
};

TEST_F(Names, EachFieldAndSpinnerIsNamedByItsOwnLabel) {
  ASSERT_TRUE(app_.window());
  const std::pair<Control, const char*> names[] = {
      {起始数据编辑框, "流水起始数据(14位)"}, {编辑框2, "校验码"},      {递增数量编辑框, "增减数量"},
      {单条复制编辑框, "单条复制"},          {分成几列编辑框, "分成几列"}, {数量编辑框, "生成数量"},
  };
  for (auto [field, name] : names) {
    EXPECT_EQ(AccessibleName(app_.Control(field)), name) << app::IdOf(field);
    if (field == 起始数据编辑框 || field == 编辑框2) continue;
    HWND spinner = GetDlgItem(app_.window(), app::IdOf(field) + 1000);
    EXPECT_EQ(AccessibleName(spinner), name) << "spinner of " << app::IdOf(field);
  }
}

// Wine cannot turn high contrast on (SPI_SETHIGHCONTRAST fails there), so the
// window is seen at normal contrast only: every colour exactly as defined.
class Colours : public Keyboard {};

TEST_F(Colours, AtNormalContrastTheDefinedColoursAreDrawn) {
  HIGHCONTRASTA contrast{};
  contrast.cbSize = sizeof contrast;
  ASSERT_TRUE(SystemParametersInfoA(SPI_GETHIGHCONTRAST, sizeof contrast, &contrast, 0));
  ASSERT_FALSE(contrast.dwFlags & HCF_HIGHCONTRASTON);
  struct Spot {
    const char* what;
    POINT client;  // in the window's client area
    COLORREF colour;
  };
  const Spot spots[] = {
      {"window background", {20, 95}, RGB(236, 236, 236)},
      {"inside the mode group's container", {132, 84}, RGB(236, 236, 236)},
      {"white step field", {150, 155}, RGB(255, 255, 255)},
      {"green quantity field", {150, 245}, RGB(128, 224, 0)},
  };
  HDC screen = GetDC(nullptr);
  for (const Spot& spot : spots) {
    POINT p = spot.client;
    ClientToScreen(app_.window(), &p);
    EXPECT_TRUE(WaitUntil([&] { return GetPixel(screen, p.x, p.y) == spot.colour; }, 10'000))
        << spot.what << ": " << std::hex << GetPixel(screen, p.x, p.y);
  }
  ReleaseDC(nullptr, screen);
}

}  // namespace
}  // namespace corvane::testing
