// The generate command on a disk that fills up while it writes: the
// command warns with the system's reason instead of reporting success.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "control_ids.h"
#include "field_input.h"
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
  ClickControl(app.Control(Control::TMEI按钮));
  HWND dialog = WaitForFileDialog(app.pid());
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(EnterFileName(dialog, out));

  auto box = WaitForMessageBox(app.pid());
  ASSERT_TRUE(box);
  EXPECT_EQ(box->caption, "Tessaly");
  EXPECT_EQ(box->icon, Icon::Warning);
  EXPECT_NE(box->text.find(out), std::string::npos) << box->text;
  ASSERT_TRUE(PressOk(box->window));
  Sync(app.window());
  EXPECT_TRUE(NoDialog(app.pid()));
  DeleteFileA(out.c_str());
}

}  // namespace
}  // namespace corvane::testing
