// End-to-end tests of the main window: the real Corvane.exe under Wine,
// driven through the window system as a user drives it.
#include <windows.h>
#include <tlhelp32.h>
#include <uxtheme.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "expected_places.h"
#include "test_driver.h"

namespace corvane::testing {
namespace {

using app::Control;
using enum app::Control;

constexpr char kImeiWarning[] = "请输入0123456789之内的数！";
constexpr char kMeidWarning[] = "请输入0123456789ABCDEF之内的字符！";

class MainWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(app_.window()) << "Corvane.exe did not show its window";
    app_.Activate();
  }

  HWND operator[](Control c) const { return app_.Control(c); }

  // Clicks into a field and waits until it has the focus.
  void FocusField(Control c) {
    ClickControl((*this)[c]);
    ASSERT_TRUE(WaitUntil([&] { return FocusOf(app_.window()) == (*this)[c]; }));
  }

  // Selects the whole text of the focused field with the keyboard.
  void SelectAll() {
    PressKey(VK_END);
    PressKey(VK_HOME, {VK_SHIFT});
  }

  void ExpectNoDialog() {
    Sync(app_.window());
    EXPECT_TRUE(NoDialog(app_.pid()));
  }

  void ExpectWarning(const char* text) {
    auto box = WaitForMessageBox(app_.pid());
    ASSERT_TRUE(box);
    EXPECT_EQ(box->caption, "Tessaly");
    EXPECT_EQ(box->text, text);
    EXPECT_EQ(box->icon, Icon::Warning);
    ASSERT_TRUE(PressOk(box->window));
  }

  App app_;
};

// --- start --------------------------------------------------------------------------

TEST_F(MainWindow, StartsWithItsDefaults) {
  EXPECT_EQ(Text(app_.window()), "Corvane");
  EXPECT_TRUE(IsChecked((*this)[单选框1]));
  EXPECT_FALSE(IsChecked((*this)[单选框2]));
  EXPECT_TRUE(IsChecked((*this)[递增单选框]));
  EXPECT_FALSE(IsChecked((*this)[递减单选框]));
  for (Control c : {分成几列编辑框, 数量编辑框, 单条复制编辑框, 递增数量编辑框}) EXPECT_EQ(Text((*this)[c]), "1");
  EXPECT_EQ(Text((*this)[起始数据编辑框]), "");
  EXPECT_EQ(Text((*this)[编辑框2]), "");
  EXPECT_FALSE(IsWindowEnabled((*this)[编辑框2]));

  const std::pair<Control, const char*> captions[] = {
      {TMEI按钮2, "TXT文件批量校验码计算"}, {TMEI按钮, "生成输出TXT文件"}, {单选框1, "IMEI"},
      {单选框2, "MEID"}, {标签1, "(校验码)"}, {标签2, "增减数量："}, {标签3, "单条复制："},
      {标签4, "流水起始数据(14位)："}, {标签5, "生成数量："}, {标签6, "分成几列："},
      {递增单选框, "递增"}, {递减单选框, "递减"}};
  for (auto [c, caption] : captions) EXPECT_EQ(Text((*this)[c]), caption) << app::IdOf(c);

  // The hyperlink exists but is never shown.
  ASSERT_TRUE((*this)[超级链接框1]);
  EXPECT_FALSE(IsWindowVisible((*this)[超级链接框1]));
}

TEST_F(MainWindow, HasAFixedCentredFrameAndTheControlsInTheirPlaces) {
  LONG style = GetWindowLongA(app_.window(), GWL_STYLE);
  EXPECT_TRUE(style & WS_CAPTION);
  EXPECT_TRUE(style & WS_SYSMENU);
  EXPECT_TRUE(style & WS_MINIMIZEBOX);
  EXPECT_FALSE(style & WS_MAXIMIZEBOX);
  EXPECT_FALSE(style & WS_THICKFRAME);
  EXPECT_FALSE(GetWindowLongA(app_.window(), GWL_EXSTYLE) & WS_EX_TOPMOST);

  RECT outer = WindowRect(app_.window());
  EXPECT_EQ(outer.right - outer.left, 427);
  EXPECT_EQ(outer.bottom - outer.top, 343);
  EXPECT_EQ(outer.left, (GetSystemMetrics(SM_CXSCREEN) - 427) / 2);
  EXPECT_EQ(outer.top, (GetSystemMetrics(SM_CYSCREEN) - 343) / 2);

  for (const ExpectedPlace& p : kExpectedPlaces) {
    RECT r = RectInParent((*this)[p.control]);
    EXPECT_EQ(r.left, p.x) << app::IdOf(p.control);
    EXPECT_EQ(r.top, p.y) << app::IdOf(p.control);
    EXPECT_EQ(r.right - r.left, p.width) << app::IdOf(p.control);
    EXPECT_EQ(r.bottom - r.top, p.height) << app::IdOf(p.control);
  }
  // The mode buttons stand at 136, 88 and 208, 88 of the window.
  for (auto [c, x] : {std::pair{单选框1, 136}, std::pair{单选框2, 208}}) {
    RECT r = WindowRect((*this)[c]);
    MapWindowPoints(HWND_DESKTOP, app_.window(), reinterpret_cast<POINT*>(&r), 2);
    EXPECT_EQ(r.left, x);
    EXPECT_EQ(r.top, 88);
  }
  // The first control of the definition lies on top.
  EXPECT_EQ(GetWindow(app_.window(), GW_CHILD), (*this)[TMEI按钮2]);

  // Each number field has its 18-pixel spinner right beside it, as high as it.
  for (Control c : {分成几列编辑框, 数量编辑框, 单条复制编辑框, 递增数量编辑框}) {
    HWND spinner = GetDlgItem(app_.window(), app::IdOf(c) + 1000);
    ASSERT_TRUE(spinner);
    RECT field = RectInParent((*this)[c]), r = RectInParent(spinner);
    EXPECT_EQ(r.left, field.right);
    EXPECT_EQ(r.top, field.top);
    EXPECT_EQ(r.right - r.left, 18);
    EXPECT_EQ(r.bottom - r.top, field.bottom - field.top);
  }

  // The background between the controls has the window's colour.
  POINT empty{300, 200};
  ClientToScreen(app_.window(), &empty);
  HDC screen = GetDC(nullptr);
  EXPECT_TRUE(WaitUntil([&] { return GetPixel(screen, empty.x, empty.y) == RGB(236, 236, 236); }, 10'000));
  ReleaseDC(nullptr, screen);
}

// --- the start field ------------------------------------------------------------------

TEST_F(MainWindow, TypingAnImeiBodyShowsItsCheckDigitAfterThe14thDigit) {
  FocusField(起始数据编辑框);
  const std::string body = "35145805000001";
  for (std::size_t i = 1; i <= body.size(); ++i) {
    TypeText(body.substr(i - 1, 1));
    ASSERT_TRUE(WaitForText((*this)[起始数据编辑框], body.substr(0, i)));
    EXPECT_EQ(Text((*this)[编辑框2]), i < 14 ? "" : "2") << "after " << i << " digits";
  }
  // A 15th digit is refused: after it, Backspace leaves 13 digits.
  TypeText("7");
  PressKey(VK_BACK);
  ASSERT_TRUE(WaitForText((*this)[起始数据编辑框], "3514580500000"));
  EXPECT_EQ(Text((*this)[编辑框2]), "");  // deleting a digit clears the check field

  // A paste is cut at 14 bytes and is checked like typing.
  SetClipboardText("123456789012345678");
  SelectAll();
  PressKey('V', {VK_CONTROL});
  ASSERT_TRUE(WaitForText((*this)[起始数据编辑框], "12345678901234"));
  EXPECT_TRUE(WaitForText((*this)[编辑框2], "7"));

  // Deleting everything clears the check field without a warning.
  SelectAll();
  PressKey(VK_DELETE);
  ASSERT_TRUE(WaitForText((*this)[起始数据编辑框], ""));
  EXPECT_EQ(Text((*this)[编辑框2]), "");
  ExpectNoDialog();
}

TEST_F(MainWindow, ImeiModeDiscardsLettersAndWarnsAboutAMinus) {
  FocusField(起始数据编辑框);
  TypeText("3a5Z.1");
  ASSERT_TRUE(WaitForText((*this)[起始数据编辑框], "351"));
  ExpectNoDialog();

  // Over a complete body, a "-" replaces the last digit: the warning comes,
  // the "-" stays and the check field keeps what it showed.
  TypeText("45805000001");
  ASSERT_TRUE(WaitForText((*this)[编辑框2], "2"));
  PressKey(VK_LEFT, {VK_SHIFT});
  TypeText("-");
  ExpectWarning(kImeiWarning);
  EXPECT_EQ(Text((*this)[起始数据编辑框]), "3514580500000-");
  EXPECT_EQ(Text((*this)[编辑框2]), "2");

  // Once the bad byte is gone, the next change passes the check again.
  PressKey(VK_BACK);
  ASSERT_TRUE(WaitForText((*this)[起始数据编辑框], "3514580500000"));
  EXPECT_EQ(Text((*this)[编辑框2]), "");
  ExpectNoDialog();
}

TEST_F(MainWindow, APastedTextIsNotFilteredAndWarnsOnce) {
  FocusField(起始数据编辑框);
  SetClipboardText("12ab");
  PressKey('V', {VK_CONTROL});
  ExpectWarning(kImeiWarning);
  EXPECT_EQ(Text((*this)[起始数据编辑框]), "12AB");
  ExpectNoDialog();
}

TEST_F(MainWindow, MeidModeStoresUpperCaseAndKeepsTheCheckFieldOnAChangeOfMode) {
  ClickControl((*this)[单选框2]);
  ASSERT_TRUE(WaitUntil([&] { return IsChecked((*this)[单选框2]); }));
  EXPECT_FALSE(IsChecked((*this)[单选框1]));

  FocusField(起始数据编辑框);
  TypeText("a0000000002329");
  ASSERT_TRUE(WaitForText((*this)[起始数据编辑框], "A0000000002329"));
  EXPECT_TRUE(WaitForText((*this)[编辑框2], "9"));
  ExpectNoDialog();

  // A letter outside the hexadecimal digits draws the MEID warning.
  PressKey(VK_LEFT, {VK_SHIFT});
  TypeText("g");
  ExpectWarning(kMeidWarning);
  EXPECT_EQ(Text((*this)[起始数据编辑框]), "A000000000232G");
  EXPECT_EQ(Text((*this)[编辑框2]), "9");
  PressKey(VK_BACK);
  TypeText("9");
  ASSERT_TRUE(WaitForText((*this)[起始数据编辑框], "A0000000002329"));

  // Choosing IMEI neither checks the text nor touches the check field ...
  ClickControl((*this)[单选框1]);
  ASSERT_TRUE(WaitUntil([&] { return IsChecked((*this)[单选框1]); }));
  ExpectNoDialog();
  EXPECT_EQ(Text((*this)[编辑框2]), "9");
  // ... the next change does, and the A at position 1 is no decimal digit.
  FocusField(起始数据编辑框);
  PressKey(VK_END);
  PressKey(VK_BACK);
  ExpectWarning(kImeiWarning);
  EXPECT_EQ(Text((*this)[起始数据编辑框]), "A000000000232");
  EXPECT_EQ(Text((*this)[编辑框2]), "9");
}

// The limit of 14 counts bytes of the ANSI code page: a Chinese character
// takes two of them.
TEST_F(MainWindow, TheStartFieldLimitCountsBytes) {
  ClickControl((*this)[单选框2]);
  ASSERT_TRUE(WaitUntil([&] { return IsChecked((*this)[单选框2]); }));
  FocusField(起始数据编辑框);
  TypeText("A000000000232");
  ASSERT_TRUE(WaitForText((*this)[起始数据编辑框], "A000000000232"));
  // One byte is left: a pasted double-byte character does not fit, a digit does.
  SetClipboardText("中");
  PressKey('V', {VK_CONTROL});
  TypeText("9");
  ASSERT_TRUE(WaitForText((*this)[起始数据编辑框], "A0000000002329"));
  EXPECT_TRUE(WaitForText((*this)[编辑框2], "9"));
  ExpectNoDialog();

  // Six bytes fit, and the double-byte character stops the check.
  SetClipboardText("12中文\r\n34");
  SelectAll();
  PressKey('V', {VK_CONTROL});
  ExpectWarning(kMeidWarning);
  EXPECT_EQ(Text((*this)[起始数据编辑框]), "12中文");
  EXPECT_EQ(Text((*this)[编辑框2]), "9");

  // Shift+Insert pastes as Ctrl+V does: in upper case, and held to 14 bytes,
  // of which the first Chinese character takes the last two.
  SetClipboardText("af0123450abc中文");
  SelectAll();
  PressKey(VK_INSERT, {VK_SHIFT});
  ExpectWarning(kMeidWarning);
  EXPECT_EQ(Text((*this)[起始数据编辑框]), "AF0123450ABC中");
}

// A typed double-byte character counts its two bytes: it fills the last two
// bytes of the start field, and is refused whole where only one is left,
// whether it comes as a key or from an input method (WM_IME_CHAR).
TEST_F(MainWindow, ATypedDoubleByteCharacterEntersWholeOrNotAtAll) {
  ClickControl((*this)[单选框2]);
  ASSERT_TRUE(WaitUntil([&] { return IsChecked((*this)[单选框2]); }));
  FocusField(起始数据编辑框);
  HWND start = (*this)[起始数据编辑框];
  TypeText("A00000000023");
  ASSERT_TRUE(WaitForText(start, "A00000000023"));
  TypeText("中");
  ExpectWarning(kMeidWarning);
  EXPECT_EQ(Text(start), "A00000000023中");

  PressKey(VK_BACK);
  TypeText("2");
  ASSERT_TRUE(WaitForText(start, "A000000000232"));
  // (A posted message is handled before input that follows it.)
  PostImeChar(start, "中");
  TypeText("中");
  TypeText("9");
  ASSERT_TRUE(WaitForText(start, "A0000000002329"));
  EXPECT_TRUE(WaitForText((*this)[编辑框2], "9"));
  ExpectNoDialog();

  // Two bytes selected make room for one from the input method.
  PressKey(VK_LEFT, {VK_SHIFT});
  PressKey(VK_LEFT, {VK_SHIFT});
  ASSERT_TRUE(WaitUntil([&] { return Selection(start) == std::make_pair(12, 14); }));
  PostImeChar(start, "文");
  ExpectWarning(kMeidWarning);
  EXPECT_EQ(Text(start), "A00000000023文");
  EXPECT_EQ(Text((*this)[编辑框2]), "9");
}

// Integer mode discards a double-byte character, a full-width digit too,
// with both its bytes.
TEST_F(MainWindow, ImeiModeDiscardsADoubleByteCharacterWhole) {
  FocusField(起始数据编辑框);
  HWND start = (*this)[起始数据编辑框];
  PostImeChar(start, "文");
  TypeText("1中２");
  TypeText("2");
  ASSERT_TRUE(WaitForText(start, "12"));
  ExpectNoDialog();
}

// Only the single-byte letters "a" to "z" become upper case: a full-width
// letter and the trail byte "a" of the pair 81 61 stay.
TEST_F(MainWindow, TheStartFieldUpperCasesOnlySingleByteLetters) {
  ClickControl((*this)[单选框2]);
  ASSERT_TRUE(WaitUntil([&] { return IsChecked((*this)[单选框2]); }));
  FocusField(起始数据编辑框);
  HWND start = (*this)[起始数据编辑框];
  SetClipboardText("b\x81" "a" "ａ");
  PressKey('V', {VK_CONTROL});
  ExpectWarning(kMeidWarning);
  EXPECT_EQ(Text(start), "B\x81" "a" "ａ");

  TypeText("ｂ");
  ExpectWarning(kMeidWarning);
  EXPECT_EQ(Text(start), "B\x81" "a" "ａｂ");
}

TEST_F(MainWindow, AnImeiBodyRecheckedInMeidModeGetsTheHexadecimalCheckCharacter) {
  FocusField(起始数据编辑框);
  TypeText("35145805000001");
  ASSERT_TRUE(WaitForText((*this)[编辑框2], "2"));
  ClickControl((*this)[单选框2]);
  ASSERT_TRUE(WaitUntil([&] { return IsChecked((*this)[单选框2]); }));
  ExpectNoDialog();
  EXPECT_EQ(Text((*this)[编辑框2]), "2");

  FocusField(起始数据编辑框);
  PressKey(VK_END);
  PressKey(VK_BACK);
  TypeText("1");
  ASSERT_TRUE(WaitForText((*this)[起始数据编辑框], "35145805000001"));
  EXPECT_TRUE(WaitForText((*this)[编辑框2], "8"));
}

TEST_F(MainWindow, AnArrowKeyChoosesTheOtherModeButton) {
  ClickControl((*this)[单选框1]);
  ASSERT_TRUE(WaitUntil([&] { return FocusOf(app_.window()) == (*this)[单选框1]; }));
  PressKey(VK_RIGHT);
  ASSERT_TRUE(WaitUntil([&] { return IsChecked((*this)[单选框2]); }));
  EXPECT_FALSE(IsChecked((*this)[单选框1]));
  EXPECT_EQ(FocusOf(app_.window()), (*this)[单选框2]);
  // Its clicked event switched the start field to free input.
  FocusField(起始数据编辑框);
  TypeText("ab");
  EXPECT_TRUE(WaitForText((*this)[起始数据编辑框], "AB"));
  ExpectNoDialog();
}

TEST_F(MainWindow, TheCheckFieldTakesNeitherFocusNorInput) {
  FocusField(起始数据编辑框);
  TypeText("1");
  ASSERT_TRUE(WaitForText((*this)[起始数据编辑框], "1"));
  ClickControl((*this)[编辑框2]);
  TypeText("2");
  ASSERT_TRUE(WaitForText((*this)[起始数据编辑框], "12"));
  EXPECT_EQ(Text((*this)[编辑框2]), "");
  EXPECT_NE(FocusOf(app_.window()), (*this)[编辑框2]);
}

TEST_F(MainWindow, EnterKeepsTheFocus) {
  FocusField(数量编辑框);
  PressKey(VK_RETURN);
  TypeText("2");
  EXPECT_TRUE(WaitForText((*this)[数量编辑框], "12"));
  EXPECT_EQ(FocusOf(app_.window()), (*this)[数量编辑框]);
}

// --- spinners -----------------------------------------------------------------------

class Spinners : public MainWindow {
 protected:
  // Puts `text` into a number field by pasting over its content.
  void Fill(Control field, const char* text) {
    FocusField(field);
    SetClipboardText(text);
    SelectAll();
    PressKey('V', {VK_CONTROL});
    ASSERT_TRUE(WaitForText((*this)[field], text));
  }

  // Clicks the up or down arrow of the field's spinner.
  void Spin(Control field, bool up) {
    HWND spinner = GetDlgItem(app_.window(), app::IdOf(field) + 1000);
    RECT r = WindowRect(spinner);
    int height = r.bottom - r.top;
    ClickControlAt(spinner, {(r.right - r.left) / 2, up ? height / 4 : height * 3 / 4});
  }
};

TEST_F(Spinners, StepOrWrapAndSelectTheField) {
  struct Case {
    Control field;
    const char* before;
    bool up;
    const char* after;
  };
  const Case cases[] = {
      {数量编辑框, "1", false, "10000"},    {数量编辑框, "10000", true, "1"},
      {数量编辑框, "5", true, "6"},         {数量编辑框, "abc", true, "1"},
      {数量编辑框, "abc", false, "10000"},  {分成几列编辑框, "5000", true, "1"},
      {分成几列编辑框, "5000", false, "1000"}, {单条复制编辑框, "1", false, "1000"},
      {递增数量编辑框, "1000", true, "1"},    {递增数量编辑框, "7", false, "6"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.before) + (c.up ? " up" : " down") + " in field " + std::to_string(app::IdOf(c.field)));
    Fill(c.field, c.before);
    FocusField(起始数据编辑框);  // the spinner gives the focus back to its field
    Spin(c.field, c.up);
    ASSERT_TRUE(WaitForText((*this)[c.field], c.after));
    ASSERT_TRUE(WaitUntil([&] { return FocusOf(app_.window()) == (*this)[c.field]; }));
    EXPECT_EQ(Selection((*this)[c.field]), std::make_pair(0, static_cast<int>(std::string(c.after).size())));
  }
}

// Automation reads each spinner's range and position from the control
// itself: the range is its field's, and the position the value it gave last.
TEST_F(Spinners, HoldTheirFieldsRangesAndStandAtTheValueTheyGave) {
  const std::pair<Control, std::pair<int, int>> ranges[] = {
      {分成几列编辑框, {1, 1000}}, {数量编辑框, {1, 10000}}, {单条复制编辑框, {1, 1000}}, {递增数量编辑框, {1, 1000}}};
  for (auto [field, range] : ranges) {
    HWND spinner = GetDlgItem(app_.window(), app::IdOf(field) + 1000);
    EXPECT_EQ(UpDownRange(spinner), range) << app::IdOf(field);
    EXPECT_EQ(UpDownPosition(spinner), 1) << app::IdOf(field);
  }
  HWND spinner = GetDlgItem(app_.window(), app::IdOf(数量编辑框) + 1000);
  Spin(数量编辑框, false);
  ASSERT_TRUE(WaitForText((*this)[数量编辑框], "10000"));
  EXPECT_EQ(UpDownPosition(spinner), 10000);
  Spin(数量编辑框, true);
  ASSERT_TRUE(WaitForText((*this)[数量编辑框], "1"));
  EXPECT_EQ(UpDownPosition(spinner), 1);
  Fill(数量编辑框, "41");
  Spin(数量编辑框, true);
  ASSERT_TRUE(WaitForText((*this)[数量编辑框], "42"));
  EXPECT_EQ(UpDownPosition(spinner), 42);
}

// --- closing ---------------------------------------------------------------------------

TEST_F(MainWindow, EscClosesTheWindowFromAnEditField) {
  FocusField(起始数据编辑框);
  TypeText("12");
  ASSERT_TRUE(WaitForText((*this)[起始数据编辑框], "12"));
  PressKey(VK_ESCAPE);
  EXPECT_TRUE(app_.WaitForExit());
}

TEST_F(MainWindow, EscClosesTheWindowFromAnOptionButton) {
  ClickControl((*this)[递减单选框]);
  ASSERT_TRUE(WaitUntil([&] { return FocusOf(app_.window()) == (*this)[递减单选框]; }));
  PressKey(VK_ESCAPE);
  EXPECT_TRUE(app_.WaitForExit());
}

// --- the banner --------------------------------------------------------------------------

// The stand-in browser (stand-in-browser/xdg-open, first on PATH) appends
// every address that Wine's browser launcher hands it to CORVANE_BROWSER_LOG.
class Banner : public MainWindow {
 protected:
  void SetUp() override {
    const char* log = std::getenv("CORVANE_BROWSER_LOG");
    ASSERT_TRUE(log) << "CORVANE_BROWSER_LOG is not set";
    log_ = WindowsPath(log);
    DeleteFileA(log_.c_str());
    MainWindow::SetUp();
    FocusField(起始数据编辑框);
  }

  std::vector<std::string> Opened() const {
    std::vector<std::string> lines;
    std::ifstream in(log_);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  // Waits until the window has handled all input sent so far (a typed
  // sentinel reaches the start field behind it) and every browser launch it
  // started has ended; returns the addresses opened so far.
  std::vector<std::string> Settle() {
    sentinel_ += "1";
    TypeText("1");
    EXPECT_TRUE(WaitForText((*this)[起始数据编辑框], sentinel_));
    EXPECT_TRUE(WaitUntil([] { return BrowserLaunches() == 0; }));
    return Opened();
  }

  static int BrowserLaunches() {
    int count = 0;
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    PROCESSENTRY32 entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32First(snapshot, &entry); more; more = Process32Next(snapshot, &entry)) {
      if (lstrcmpiA(entry.szExeFile, "winebrowser.exe") == 0) ++count;
    }
    CloseHandle(snapshot);
    return count;
  }

  std::string log_, sentinel_;
};

TEST_F(Banner, ALeftPressOpensTheLinkAddressOnce) {
  ClickControl((*this)[图片框1]);
  std::vector<std::string> opened = Settle();
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], CORVANE_LINK_ADDRESS);

  ClickControl((*this)[图片框1], Button::Left, 2);  // a double click opens it once
  EXPECT_EQ(Settle().size(), 2u);

  ClickControl((*this)[图片框1], Button::Right);
  ClickControl((*this)[标签4]);  // a press elsewhere in the window
  EXPECT_EQ(Settle().size(), 2u);
}

// An address that cannot be opened is not reported: the shell shows no
// error box of its own, and the window goes on taking input.
TEST_F(Banner, AnAddressThatCannotBeOpenedIsNotReported) {
  // The hidden hyperlink takes new markup like any window takes its text.
  ASSERT_TRUE(SendMessageA((*this)[超级链接框1], WM_SETTEXT, 0,
                           reinterpret_cast<LPARAM>("<a href=\"corvane-no-such-scheme:x\">x</a>")));
  ClickControl((*this)[图片框1]);
  // The typed sentinel reaches the start field behind the press, unless a
  // box took the keyboard first.
  sentinel_ += "1";
  TypeText("1");
  ASSERT_TRUE(WaitUntil([&] { return Text((*this)[起始数据编辑框]) == sentinel_ || !NoDialog(app_.pid()); }));
  EXPECT_TRUE(NoDialog(app_.pid()));
  EXPECT_EQ(Text((*this)[起始数据编辑框]), sentinel_);
  EXPECT_TRUE(Opened().empty());
}

// --- visual styles -------------------------------------------------------------------------

// Themed option buttons ignore the text colour of WM_CTLCOLORSTATIC, so the
// two mode buttons, whose text is teal, are drawn without the style; every
// other control keeps it.
class Themed : public ::testing::Test {
 protected:
  LightTheme theme_;  // before the program starts
  App app_;
};

TEST_F(Themed, TheModeButtonsAreDrawnWithoutTheStyleInTheirOwnColour) {
  ASSERT_TRUE(app_.window());
  app_.Activate();
  ASSERT_NE(GetWindowTheme(app_.Control(Control::递增单选框)), nullptr) << "the visual style is not on";
  for (Control c : {Control::单选框1, Control::单选框2}) {
    EXPECT_EQ(GetWindowTheme(app_.Control(c)), nullptr) << app::IdOf(c);
    // Some pixel of the caption is teal.
    const RECT r = WindowRect(app_.Control(c));
    HDC screen = GetDC(nullptr);
    EXPECT_TRUE(WaitUntil([&] {
      for (LONG y = r.top; y < r.bottom; ++y) {
        for (LONG x = r.left; x < r.right; ++x) {
          if (GetPixel(screen, x, y) == RGB(0, 128, 128)) return true;
        }
      }
      return false;
    }, 10'000)) << app::IdOf(c);
    ReleaseDC(nullptr, screen);
  }
}

}  // namespace
}  // namespace corvane::testing
