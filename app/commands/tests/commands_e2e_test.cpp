// End-to-end tests of the generate and complete commands: the real
// Corvane.exe under Wine, driven through its window, the system's file
// dialogs and message boxes as a user drives them; the files it writes are
// checked byte for byte. Expected identifiers come from python-stdnum's Luhn.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <string_view>

#include "control_ids.h"
#include "field_input.h"
#include "file_dialog_input.h"
#include "message_log.h"
#include "test_driver.h"
#include "test_files.h"

namespace corvane::testing {
namespace {

using app::Control;
using namespace std::string_literals;

constexpr std::string_view kDone = "数据生成完毕！";
constexpr std::string_view kCompleted = "处理完毕！";
// Headlines of the file warnings: the output was left as it was; the input
// could not be read.
constexpr std::string_view kCannotOpenOutput = "无法创建或打开输出文件，未写入任何数据：";
constexpr std::string_view kCannotReadInput = "无法读取输入文件，未写入任何数据：";

class Commands : public ::testing::Test {
 protected:
  App app;
  TestFolder folder;
  MessageLog log{app.process(), app.pid(), app.window()};

  // A failing case shows what the program's windows were doing.
  void TearDown() override {
    if (HasFailure()) std::fprintf(stderr, "%s", log.Report().c_str());
  }

  HWND Field(Control c) const { return app.Control(c); }

  // Replaces the text of an edit field by typing, as a user does.
  void SetField(Control c, std::string_view text) {
    ASSERT_TRUE(ReplaceText(Field(c), text)) << "field holds " << Text(Field(c));
  }

  void Choose(Control option) {
    HWND button = Field(option);
    ASSERT_TRUE(ClickUntil(button, [&] { return IsChecked(button); }));
  }

  // Clicks a command button and waits for its file dialog.
  HWND Click(Control button) {
    HWND dialog = ClickForFileDialog(app.pid(), Field(button));
    EXPECT_NE(dialog, nullptr) << "no file dialog";
    return dialog;
  }

  // Confirms `path` in `dialog`; when the file exists, answers the question
  // whether to replace it with Yes.
  void Confirm(HWND dialog, const std::string& path, bool exists) {
    ASSERT_TRUE(EnterFileName(dialog, path));
    if (exists) AnswerOverwrite(path);
  }

  // Takes the proposed name of `dialog`, an existing file, and answers the
  // question whether to replace it with Yes.
  void AcceptExisting(HWND dialog, const std::string& path) {
    AcceptProposal(dialog);
    AnswerOverwrite(path);
  }

  // The question whether to replace `path`, an existing file: Yes.
  void AnswerOverwrite(const std::string& path) {
    auto ask = WaitForMessageBox(app.pid());
    ASSERT_TRUE(ask) << "no question whether to replace " << path << " (the file "
                     << (FileExists(path) ? "exists" : "does not exist") << ")\n"
                     << log.Report();
    ASSERT_NE(GetDlgItem(ask->window, IDYES), nullptr) << "not the overwrite question: " << ask->text;
    ASSERT_TRUE(AnswerMessageBox(ask->window, IDYES));
  }

  // Waits for the message that ends a command, checks it and closes it.
  void ExpectMessage(std::string_view text, std::string_view caption, Icon icon) {
    auto box = WaitForMessageBox(app.pid());
    ASSERT_TRUE(box) << "no message box";
    EXPECT_EQ(box->text, text);
    EXPECT_EQ(box->caption, caption);
    EXPECT_EQ(box->icon, icon);
    ASSERT_TRUE(PressOk(box->window));
    ExpectNoDialog();
  }

  // A warning that says what failed in its headline and names `path` on the
  // line below it; after it no other dialog follows.
  void ExpectFileWarning(std::string_view headline, const std::string& path) {
    auto box = WaitForMessageBox(app.pid());
    ASSERT_TRUE(box) << "no warning";
    EXPECT_EQ(box->caption, "Tessaly");
    EXPECT_EQ(box->icon, Icon::Warning);
    const std::string start = std::string(headline) + "\n" + path + "\n";
    EXPECT_EQ(box->text.substr(0, start.size()), start);
    EXPECT_GT(box->text.size(), start.size() + 1) << "no reason given: " << box->text;
    ASSERT_TRUE(PressOk(box->window));
    ExpectNoDialog();
  }

  void ExpectNoDialog() {
    Sync(app.window());
    EXPECT_TRUE(NoDialog(app.pid()));
  }

  // The generate command to `path`, ending with its completion message.
  void Generate(const std::string& path) {
    const bool exists = FileExists(path);
    HWND dialog = Click(Control::TMEI按钮);
    ASSERT_NE(dialog, nullptr);
    ASSERT_NO_FATAL_FAILURE(Confirm(dialog, path, exists));
    ExpectMessage(kDone, "Tessaly", Icon::Information);
  }

  // The complete command from `input` to `output`.
  void Complete(const std::string& input, const std::string& output) {
    HWND open = Click(Control::TMEI按钮2);
    ASSERT_NE(open, nullptr);
    ASSERT_TRUE(EnterFileName(open, input));
    const bool exists = FileExists(output);
    HWND save = NextFileDialog(app.pid(), open);
    ASSERT_NE(save, nullptr) << "no save dialog";
    ASSERT_NO_FATAL_FAILURE(Confirm(save, output, exists));
    ExpectMessage(kCompleted, "Marrowby", Icon::Information);
  }
};

TEST_F(Commands, DefaultsGiveOneEntryOfSeventeenBytes) {
  SetField(Control::起始数据编辑框, "35145805000001");
  const std::string out = folder.Path("defaults.txt");
  Generate(out);
  EXPECT_EQ(ReadBytes(out), "351458050000012\r\n");
}

TEST_F(Commands, QuantityCopiesAndColumnsLayTheEntriesOut) {
  SetField(Control::起始数据编辑框, "35145805000001");
  SetField(Control::数量编辑框, "5");
  SetField(Control::单条复制编辑框, "2");
  SetField(Control::分成几列编辑框, "3");
  const std::string out = folder.Path("example.txt");
  Generate(out);
  const std::string expected =
      "351458050000012 351458050000012 351458050000020\r\n"
      "351458050000020 351458050000038 \r\n";
  ASSERT_EQ(expected.size(), 83u);
  EXPECT_EQ(ReadBytes(out), expected);
}

TEST_F(Commands, NoQuantityEmptiesTheFileAndStillReportsDone) {
  SetField(Control::起始数据编辑框, "35145805000001");
  const std::string out = folder.Path("empty.txt");
  for (const char* quantity : {"0", "-3", ""}) {
    SCOPED_TRACE("quantity \""s + quantity + "\"");
    WriteBytes(out, "old content\r\n");
    SetField(Control::数量编辑框, quantity);
    Generate(out);
    EXPECT_TRUE(FileExists(out));
    EXPECT_EQ(ReadBytes(out), "");
  }
}

TEST_F(Commands, CopiesAndColumnsOfZeroOrNothingCountAsOne) {
  SetField(Control::起始数据编辑框, "35145805000001");
  SetField(Control::数量编辑框, "3");
  const std::string out = folder.Path("minimums.txt");
  for (const char* value : {"0", ""}) {
    SCOPED_TRACE("copies and columns \""s + value + "\"");
    SetField(Control::单条复制编辑框, value);
    SetField(Control::分成几列编辑框, value);
    Generate(out);
    EXPECT_EQ(ReadBytes(out), "351458050000012\r\n351458050000020\r\n351458050000038\r\n");
  }
}

TEST_F(Commands, StepCarriesItsSignAndTheDirection) {
  struct Case {
    const char* step;
    Control direction;
    const char* file;
  };
  const Case cases[] = {
      {"-5", Control::递增单选框,
       "351458050000012\r\n351458049999969\r\n351458049999910\r\n"},
      {"-5", Control::递减单选框,
       "351458050000012\r\n351458050000061\r\n351458050000111\r\n"},
      // -2147483648 is its own 32-bit negation: downwards both ways.
      {"-2147483648", Control::递增单选框,
       "351458050000012\r\n351436575163531\r\n351415100327050\r\n"},
      {"-2147483648", Control::递减单选框,
       "351458050000012\r\n351436575163531\r\n351415100327050\r\n"},
  };
  SetField(Control::起始数据编辑框, "35145805000001");
  SetField(Control::数量编辑框, "3");
  const std::string out = folder.Path("steps.txt");
  for (const auto& c : cases) {
    SCOPED_TRACE("step "s + c.step + (c.direction == Control::递增单选框 ? " 递增" : " 递减"));
    SetField(Control::递增数量编辑框, c.step);
    Choose(c.direction);
    Generate(out);
    EXPECT_EQ(ReadBytes(out), c.file);
  }
}

// The dialogs show the remembered path as its folder and file name; taking
// the proposal as it stands shows that it is the full path.
TEST_F(Commands, CancelTouchesNothingAndKeepsTheRememberedPath) {
  SetField(Control::起始数据编辑框, "35145805000001");
  const std::string path = folder.Path("first.txt");
  Generate(path);
  SetField(Control::数量编辑框, "2");

  HWND save = Click(Control::TMEI按钮);
  ASSERT_NE(save, nullptr);
  EXPECT_EQ(ProposedName(save), "first.txt");
  ASSERT_TRUE(CancelFileDialog(save));
  ExpectNoDialog();
  EXPECT_EQ(ReadBytes(path), "351458050000012\r\n");

  HWND open = Click(Control::TMEI按钮2);
  ASSERT_NE(open, nullptr);
  AcceptProposal(open);
  HWND second = NextFileDialog(app.pid(), open);
  ASSERT_NE(second, nullptr);
  ASSERT_TRUE(CancelFileDialog(second));
  ExpectNoDialog();
  EXPECT_EQ(ReadBytes(path), "351458050000012\r\n");

  HWND again = Click(Control::TMEI按钮);
  ASSERT_NE(again, nullptr);
  ASSERT_NO_FATAL_FAILURE(AcceptExisting(again, path));
  ExpectMessage(kDone, "Tessaly", Icon::Information);
  EXPECT_EQ(ReadBytes(path), "351458050000012\r\n351458050000020\r\n");
}

TEST_F(Commands, BothCommandsProposeTheLastConfirmedPath) {
  SetField(Control::起始数据编辑框, "35145805000001");
  HWND dialog = Click(Control::TMEI按钮);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(ProposedName(dialog), "");
  const std::string generated = folder.Path("generated.txt");
  ASSERT_TRUE(EnterFileName(dialog, generated));
  ExpectMessage(kDone, "Tessaly", Icon::Information);

  // The open dialog proposes the generated file; the save dialog after it
  // proposes the same file again, as the input just confirmed.
  HWND open = Click(Control::TMEI按钮2);
  ASSERT_NE(open, nullptr);
  EXPECT_EQ(ProposedName(open), "generated.txt");
  AcceptProposal(open);
  HWND save = NextFileDialog(app.pid(), open);
  ASSERT_NE(save, nullptr);
  EXPECT_EQ(ProposedName(save), "generated.txt");
  const std::string completed = folder.Path("completed.txt");
  ASSERT_TRUE(EnterFileName(save, completed));
  ExpectMessage(kCompleted, "Marrowby", Icon::Information);
  // Read from the generated file: its 15-digit line gains a 16th character.
  EXPECT_EQ(ReadBytes(completed), "3514580500000120\r\n");

  // The next generate proposes the output of the complete command.
  HWND next = Click(Control::TMEI按钮);
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(ProposedName(next), "completed.txt");
  ASSERT_NO_FATAL_FAILURE(AcceptExisting(next, completed));
  ExpectMessage(kDone, "Tessaly", Icon::Information);
  EXPECT_EQ(ReadBytes(completed), "351458050000012\r\n");
  EXPECT_EQ(ReadBytes(generated), "351458050000012\r\n");
}

TEST_F(Commands, CompleteReplacesItsInputInPlace) {
  const std::string file = folder.Path("in-place.txt");
  WriteBytes(file, "35145805000001\r\n3514580500000 2");
  Complete(file, file);
  EXPECT_EQ(ReadBytes(file), "351458050000012\r\n351458050000020\r\n");
}

TEST_F(Commands, EachCommandReadsTheModeWhenItRuns) {
  const std::string input = folder.Path("mode-in.txt");
  WriteBytes(input, "35145805000001\r\n");
  const std::string imei = folder.Path("mode-imei.txt");
  const std::string meid = folder.Path("mode-meid.txt");
  Complete(input, imei);
  Choose(Control::单选框2);
  Complete(input, meid);
  EXPECT_EQ(ReadBytes(imei), "351458050000012\r\n");
  EXPECT_EQ(ReadBytes(meid), "351458050000018\r\n");

  // Generation in MEID mode counts in hexadecimal.
  SetField(Control::起始数据编辑框, "A0000000002329");
  SetField(Control::数量编辑框, "3");
  SetField(Control::分成几列编辑框, "2");
  const std::string generated = folder.Path("meid.txt");
  Generate(generated);
  EXPECT_EQ(ReadBytes(generated), "A00000000023299 A000000000232A7\r\nA000000000232B5 \r\n");
}

TEST_F(Commands, ChineseFolderAndFileNamesWork) {
  const std::string sub = folder.MakeFolder("测试目录");
  SetField(Control::起始数据编辑框, "35145805000001");
  SetField(Control::数量编辑框, "2");
  const std::string out = sub + "\\输出文件.txt";
  Generate(out);
  EXPECT_EQ(ReadBytes(out), "351458050000012\r\n351458050000020\r\n");

  const std::string input = sub + "\\串号 列表.txt";
  WriteBytes(input, "3514580500000 1\r\n");
  const std::string output = sub + "\\校验结果.txt";
  Complete(input, output);
  EXPECT_EQ(ReadBytes(output), "351458050000012\r\n");
}

// A file that another program holds open without sharing, and a file
// marked read-only: the command warns, names the file, shows no completion
// message, and the file keeps its bytes.
TEST_F(Commands, UnwritableOutputIsReportedAndKeepsItsBytes) {
  SetField(Control::起始数据编辑框, "35145805000001");
  const std::string input = folder.Path("input.txt");
  WriteBytes(input, "35145805000001\r\n");
  for (const bool read_only : {false, true}) {
    for (const Control command : {Control::TMEI按钮, Control::TMEI按钮2}) {
      SCOPED_TRACE(std::string(read_only ? "read-only" : "locked") +
                   (command == Control::TMEI按钮 ? ", generate" : ", complete"));
      const std::string out = folder.Path(read_only ? "read-only.txt" : "locked.txt");
      WriteBytes(out, "precious\r\n");
      HeldFile lock;
      if (read_only) {
        ASSERT_TRUE(SetFileAttributesA(out.c_str(), FILE_ATTRIBUTE_READONLY));
      } else {
        ASSERT_TRUE(lock.Hold(out));
      }
      HWND dialog = Click(command);
      ASSERT_NE(dialog, nullptr);
      if (command == Control::TMEI按钮2) {
        ASSERT_TRUE(EnterFileName(dialog, input));
        dialog = NextFileDialog(app.pid(), dialog);
        ASSERT_NE(dialog, nullptr);
      }
      ASSERT_NO_FATAL_FAILURE(Confirm(dialog, out, true));
      ExpectFileWarning(kCannotOpenOutput, out);
      lock.Release();
      SetFileAttributesA(out.c_str(), FILE_ATTRIBUTE_NORMAL);
      EXPECT_EQ(ReadBytes(out), "precious\r\n");
    }
  }
}

TEST_F(Commands, UnreadableInputIsReportedBeforeAnyOutputIsChosen) {
  const std::string input = folder.Path("held.txt");
  WriteBytes(input, "35145805000001\r\n");
  HeldFile lock;
  ASSERT_TRUE(lock.Hold(input));
  HWND open = Click(Control::TMEI按钮2);
  ASSERT_NE(open, nullptr);
  ASSERT_TRUE(EnterFileName(open, input));
  ExpectFileWarning(kCannotReadInput, input);
  lock.Release();
  EXPECT_EQ(ReadBytes(input), "35145805000001\r\n");
}

}  // namespace
}  // namespace corvane::testing
