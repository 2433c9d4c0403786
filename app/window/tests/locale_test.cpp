// The window on every Windows: run under the system locale that CTest gives
// (zh_CN: code page 936, en_US: 1252, ja_JP: 932, hi_IN: 65001, which has no
// ANSI code page) and the user-interface language that it gives (Chinese or
// English). Every text is read through the Unicode functions and compared
// with the texts below, written here independently of the program's table;
// the files that the real window writes, through its real dialogs, in a
// folder whose name no ANSI code page of these holds, are compared with the
// engine's bytes: the same on every code page.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <string_view>

#include "completion.h"
#include "field_input.h"
#include "file_dialog_input.h"
#include "test_driver.h"
#include "wide_text.h"

namespace corvane::testing {
namespace {

using app::Control;
using enum app::Control;

struct Captions {
  Control control;
  const wchar_t* chinese;
  const wchar_t* english;
};

// Today's Chinese texts, and the English ones.
constexpr Captions kCaptions[] = {
    {TMEI按钮2, L"TXT文件批量校验码计算", L"Add check digits to a TXT file"},
    {TMEI按钮, L"生成输出TXT文件", L"Write TXT file"},
    {单选框1, L"IMEI", L"IMEI"},
    {单选框2, L"MEID", L"MEID"},
    {标签1, L"(校验码)", L"(check)"},
    {标签6, L"分成几列：", L"Columns:"},
    {标签4, L"流水起始数据(14位)：", L"Start (14 digits):"},
    {递减单选框, L"递减", L"Down"},
    {递增单选框, L"递增", L"Up"},
    {标签2, L"增减数量：", L"Step:"},
    {标签3, L"单条复制：", L"Copies:"},
    {标签5, L"生成数量：", L"Quantity:"},
};

struct Message {
  const wchar_t* chinese;
  const wchar_t* english;
};
constexpr Message kImeiWarning{L"请输入0123456789之内的数！", L"Please enter only the digits 0123456789!"};
constexpr Message kGenerated{L"数据生成完毕！", L"The file has been written!"};
constexpr Message kCompleted{L"处理完毕！", L"Done!"};
constexpr Message kFilter{L"文本文件(*.txt)", L"Text files (*.txt)"};

// A folder name that the ANSI code pages 936, 1252 and 932 cannot hold
// (Devanagari), with Chinese and Greek beside it.
constexpr wchar_t kFolderName[] = L"数据Ωक";

// The generate request typed below, as Part of the worked example: five
// identifiers from 35145805000001, each twice, three to a line.
constexpr std::string_view kGenerated83 =
    "351458050000012 351458050000012 351458050000020\r\n351458050000020 351458050000038 \r\n";

// GBK bodies with full-width digits (A3 B0-B9), a full-width space (A1 A1)
// and ASCII spaces, for the complete command.
constexpr std::string_view kGbkBodies =
    "\xA3\xB3\xA3\xB5\xA3\xB1\xA3\xB4\xA3\xB5\xA3\xB8\xA3\xB0\xA3\xB5\xA3\xB0\xA3\xB0\xA3\xB0\xA3\xB0\xA3\xB0\xA3\xB1"
    "\r\n3514 5805\xA1\xA1" "000001\r\nA0000000002329\r\n";

bool ChineseUi() { return (GetUserDefaultUILanguage() & 0x3FF) == 0x04; }
const wchar_t* InUi(const Message& m) { return ChineseUi() ? m.chinese : m.english; }

std::string ReadFileBytes(const std::wstring& path) {
  std::string bytes;
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return "<cannot be opened>";
  char buffer[4096];
  DWORD got = 0;
  while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0) bytes.append(buffer, got);
  CloseHandle(file);
  return bytes;
}

void WriteFileBytes(const std::wstring& path, std::string_view bytes) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  DWORD written = 0;
  WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(file);
}

// Types `path` into the file-name field of a file dialog and gives OK.
bool EnterWidePath(HWND dialog, const std::wstring& path) {
  HWND edit = FileNameEdit(dialog);
  if (!edit || !ClickToFocus(edit)) return false;
  PressKey(VK_END);
  PressKey(VK_HOME, {VK_SHIFT});
  PressKey(VK_DELETE);
  if (!WaitForWideText(edit, L"")) return false;
  TypeWideText(path);
  if (!WaitForWideText(edit, path)) return false;
  AcceptProposal(dialog);
  return true;
}

// A scratch folder whose name is outside the system's code page.
class WideFolder {
 public:
  WideFolder() {
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    path_ = std::wstring(temp) + L"corvane-locale-" + std::to_wstring(GetCurrentProcessId()) + L"\\";
    CreateDirectoryW(path_.c_str(), nullptr);
    path_ += kFolderName;
    CreateDirectoryW(path_.c_str(), nullptr);
  }
  ~WideFolder() {
    for (const wchar_t* name : {L"gen.txt", L"in.txt", L"out.txt"}) DeleteFileW(File(name).c_str());
    RemoveDirectoryW(path_.c_str());
    RemoveDirectoryW(path_.substr(0, path_.rfind(L'\\')).c_str());
  }
  std::wstring File(const wchar_t* name) const { return path_ + L"\\" + name; }

 private:
  std::wstring path_;
};

class Locale : public ::testing::Test {
 protected:
  void SetUp() override {
    // The locale must have taken effect, or the test would prove nothing.
    if (const char* acp = std::getenv("CORVANE_EXPECT_ACP")) {
      ASSERT_EQ(GetACP(), static_cast<UINT>(std::atoi(acp)))
          << "the system locale did not take effect: is it generated (locale -a; .ci/setup makes it)?";
    }
    if (const char* ui = std::getenv("CORVANE_EXPECT_UI")) {
      ASSERT_EQ(ChineseUi(), std::string_view(ui) == "zh") << "user-interface language " << GetUserDefaultUILanguage();
    }
    ASSERT_TRUE(app_.window()) << "Corvane.exe did not show its window";
    app_.Activate();
  }

  HWND operator[](Control c) const { return app_.Control(c); }

  // The message box that comes next: its text and caption, then OK.
  void ExpectBox(const wchar_t* text, const wchar_t* caption) {
    auto box = WaitForMessageBox(app_.pid());
    ASSERT_TRUE(box);
    EXPECT_EQ(WideMessageText(box->window), text);
    EXPECT_EQ(WideText(box->window), caption);
    ASSERT_TRUE(PressOk(box->window));
  }

  App app_;
};

TEST_F(Locale, EveryTextReadsInTheUiLanguage) {
  EXPECT_EQ(WideText(app_.window()), L"Corvane");
  for (const Captions& c : kCaptions) {
    const std::wstring shown = WideText((*this)[c.control]);
    EXPECT_EQ(shown, ChineseUi() ? c.chinese : c.english) << app::IdOf(c.control);
    EXPECT_FALSE(shown.empty());
    EXPECT_EQ(shown.find_first_of(L"?\xFFFD"), std::wstring::npos) << app::IdOf(c.control);
  }
  // A warning box of the start field.
  ASSERT_TRUE(ClickToFocus((*this)[起始数据编辑框]));
  TypeText("-");
  ExpectBox(InUi(kImeiWarning), L"Tessaly");
}

TEST_F(Locale, GenerateAndCompleteWriteTheSameBytesInAFolderOutsideTheCodePage) {
  WideFolder folder;
  ASSERT_TRUE(ReplaceText((*this)[起始数据编辑框], "35145805000001"));
  ASSERT_TRUE(WaitForWideText((*this)[编辑框2], L"2"));
  // The quantity pasted in full-width form: a full-width space and digit,
  // which the field keeps as GBK A1 A1 A3 B5 on every code page.
  HWND quantity = (*this)[数量编辑框];
  ASSERT_TRUE(ClickToFocus(quantity));
  PressKey(VK_END);
  PressKey(VK_HOME, {VK_SHIFT});
  SetWideClipboardText(L"\x3000\xFF15");
  PressKey('V', {VK_CONTROL});
  ASSERT_TRUE(WaitForWideText(quantity, L"\x3000\xFF15"));
  ASSERT_TRUE(ReplaceText((*this)[单条复制编辑框], "2"));
  ASSERT_TRUE(ReplaceText((*this)[分成几列编辑框], "3"));

  HWND save = ClickForFileDialog(app_.pid(), (*this)[TMEI按钮]);
  ASSERT_TRUE(save);
  constexpr int kFileTypes = 0x470;  // cmb1, the filter's combo box
  EXPECT_EQ(WideText(GetDlgItem(save, kFileTypes)), InUi(kFilter));
  ASSERT_TRUE(EnterWidePath(save, folder.File(L"gen.txt")));
  ExpectBox(InUi(kGenerated), L"Tessaly");
  EXPECT_EQ(ReadFileBytes(folder.File(L"gen.txt")), kGenerated83);

  WriteFileBytes(folder.File(L"in.txt"), kGbkBodies);
  HWND open = ClickForFileDialog(app_.pid(), (*this)[TMEI按钮2]);
  ASSERT_TRUE(open);
  ASSERT_TRUE(EnterWidePath(open, folder.File(L"in.txt")));
  HWND second = WaitForFileDialog(app_.pid());
  ASSERT_TRUE(second);
  ASSERT_TRUE(EnterWidePath(second, folder.File(L"out.txt")));
  ExpectBox(InUi(kCompleted), L"Marrowby");
  std::string expected;
  AppendCompletedFile(kGbkBodies, SerialMode::Imei, expected);
  EXPECT_EQ(ReadFileBytes(folder.File(L"out.txt")), expected);
}

}  // namespace
}  // namespace corvane::testing
