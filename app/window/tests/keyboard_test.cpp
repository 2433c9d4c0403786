// The main window from the keyboard: the real Corvane.exe under Wine, driven
// with real key presses.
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

}  // namespace
}  // namespace corvane::testing
