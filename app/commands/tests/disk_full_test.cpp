// Commands on a disk that fills up while they write: they warn with the
// system's reason instead of reporting success, and a file completed in
// place gets its old bytes back.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "control_ids.h"
#include "field_input.h"
#include "choose_files.h"
#include "file_dialog_input.h"
#include "test_driver.h"
#include "test_files.h"

namespace corvane::testing {
namespace {

using app::Control;

void SetField(const App& app, Control c, const std::string& text) {
  ASSERT_TRUE(ReplaceText(app.Control(c), text));
}

TEST(DiskFull, WriteFailureIsReportedNotDone) {
  const char* disk = std::getenv("CORVANE_SMALL_DISK");
  ASSERT_NE(disk, nullptr);
  const std::string folder = WindowsPath(disk);
  if (!FileExists(folder + "\\mounted")) GTEST_SKIP() << "no small file system could be mounted";

  App app;
  SetField(app, Control::起始数据编辑框, "35145805000001");
  SetField(app, Control::数量编辑框, "100000");  // 1.7 MB for a 256 KiB disk
  const std::string out = folder + "\\full.txt";
  HWND dialog = ClickForFileDialog(app.pid(), app.Control(Control::TMEI按钮));
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(EnterFileName(dialog, out));

  auto box = WaitForMessageBox(app.pid());
  ASSERT_TRUE(box);
  EXPECT_EQ(box->caption, "Tessaly");
  EXPECT_EQ(box->icon, Icon::Warning);
  const std::string start = "写入输出文件时出错，文件内容不完整：\n" + out + "\n";
  EXPECT_EQ(box->text.substr(0, start.size()), start);
  ASSERT_TRUE(PressOk(box->window));
  Sync(app.window());
  EXPECT_TRUE(NoDialog(app.pid()));
  DeleteFileA(out.c_str());
}

// Fills the disk that holds `path` until no block is left, then frees
// `spare` bytes of it again.
void FillDisk(const std::string& path, DWORD spare) {
  HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  const std::string block(4096, 'x');
  DWORD size = 0;
  for (;;) {
    DWORD written = 0;
    if (!WriteFile(h, block.data(), static_cast<DWORD>(block.size()), &written, nullptr) || written == 0) break;
    size += written;
  }
  SetFilePointer(h, static_cast<LONG>(size > spare ? size - spare : 0), nullptr, FILE_BEGIN);
  SetEndOfFile(h);
  CloseHandle(h);
}

// A file small enough to go to the disk in one piece: its write fails on
// the writing thread after the last piece has been handed over, and the
// command must still wait for it and report it.
TEST(DiskFull, TheFailureOfTheLastPieceIsReportedToo) {
  const char* disk = std::getenv("CORVANE_SMALL_DISK");
  ASSERT_NE(disk, nullptr);
  const std::string folder = WindowsPath(disk);
  if (!FileExists(folder + "\\mounted")) GTEST_SKIP() << "no small file system could be mounted";
  const std::string filler = folder + "\\filler.bin";
  ASSERT_NO_FATAL_FAILURE(FillDisk(filler, 8192));  // two pages of the file system

  App app;
  SetField(app, Control::起始数据编辑框, "35145805000001");
  SetField(app, Control::数量编辑框, "1000");  // 17 kB, one piece
  const std::string out = folder + "\\last.txt";
  HWND dialog = ClickForFileDialog(app.pid(), app.Control(Control::TMEI按钮));
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(EnterFileName(dialog, out));

  auto box = WaitForMessageBox(app.pid());
  ASSERT_TRUE(box);
  EXPECT_EQ(box->icon, Icon::Warning);
  const std::string start = "写入输出文件时出错，文件内容不完整：\n" + out + "\n";
  EXPECT_EQ(box->text.substr(0, start.size()), start) << box->text;
  ASSERT_TRUE(PressOk(box->window));
  Sync(app.window());
  EXPECT_TRUE(NoDialog(app.pid()));
  DeleteFileA(out.c_str());
  DeleteFileA(filler.c_str());
}

// The output is recognised as the input file by the file system, not by
// the spelling of its name: the same path, its 8.3 short name and a hard
// link to it all get the input's bytes back.
TEST(DiskFull, CompletingAFileInPlacePutsItsBytesBackWhenTheDiskFills) {
  const char* disk = std::getenv("CORVANE_SMALL_DISK");
  ASSERT_NE(disk, nullptr);
  const std::string folder = WindowsPath(disk);
  if (!FileExists(folder + "\\mounted")) GTEST_SKIP() << "no small file system could be mounted";

  // 6,400 bodies of 16 bytes; completed, each line grows by one byte, more
  // than the disk has free once the file is emptied.
  std::string bodies;
  for (int i = 0; i < 6400; ++i) bodies += "35145805000001\r\n";
  const std::string in = folder + "\\bodies of the day.txt";
  const std::string link = folder + "\\link.txt";
  const std::string filler = folder + "\\filler.bin";
  WriteBytes(in, bodies);
  ASSERT_TRUE(CreateHardLinkA(link.c_str(), in.c_str(), nullptr));
  char short_name[MAX_PATH] = {};
  ASSERT_NE(GetShortPathNameA(in.c_str(), short_name, MAX_PATH), 0u);
  ASSERT_NE(std::string(short_name), in) << "no 8.3 name to try";

  for (const std::string& out : {in, std::string(short_name), link}) {
    SCOPED_TRACE(out);
    WriteBytes(in, bodies);
    ASSERT_NO_FATAL_FAILURE(FillDisk(filler, 2048));

    App app;
    ASSERT_NO_FATAL_FAILURE(
        ChooseFilesToComplete(app.pid(), app.Control(Control::TMEI按钮2), in, out));

    auto box = WaitForMessageBox(app.pid());
    ASSERT_TRUE(box);
    EXPECT_EQ(box->caption, "Tessaly");
    EXPECT_EQ(box->icon, Icon::Warning);
    EXPECT_NE(box->text.find("已恢复"), std::string::npos) << box->text;
    ASSERT_TRUE(PressOk(box->window));
    Sync(app.window());
    EXPECT_TRUE(NoDialog(app.pid()));
    EXPECT_TRUE(ReadBytes(in) == bodies) << "the input file did not get its bytes back";
    DeleteFileA(filler.c_str());
  }
  DeleteFileA(link.c_str());
  DeleteFileA(in.c_str());
}

}  // namespace
}  // namespace corvane::testing
