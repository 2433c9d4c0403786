// Corvane's process ended while it completes a large file in place: the
// input keeps every byte, and no new file stays in its folder.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>

#include "control_ids.h"
#include "choose_files.h"
#include "process_files.h"
#include "test_driver.h"
#include "test_files.h"

namespace corvane::testing {
namespace {

using app::Control;

// Whether the completed bytes are being written over `input` of
// `input_size` bytes, to become `final_size` bytes: a new file beside it
// that is not yet complete, or the input itself changed in size.
bool Writing(const std::string& folder, const std::string& input, unsigned long long input_size,
             unsigned long long final_size) {
  for (const auto& [name, size] : FilesIn(folder)) {
    if (name == input ? size != input_size : size < final_size) return true;
  }
  return false;
}

// Whether the command has shown its completion message.
bool Finished(DWORD pid) {
  for (HWND box : Dialogs(pid)) {
    if (ReadMessageBox(box).text == "处理完毕！") return true;
  }
  return false;
}

// 6,600,000 bodies of 16 bytes: 105.6 MB, 112.2 MB completed.
TEST(Interrupted, EndingTheProcessWhileAFileIsCompletedInPlaceLosesNothing) {
  TestFolder folder;
  const std::string name = "bodies.txt";
  const std::string input = folder.Path(name);
  constexpr int kLines = 6'600'000;
  std::string bodies(std::size_t{kLines} * 16, '\0');
  for (int i = 0; i < kLines; ++i) std::snprintf(&bodies[std::size_t{16} * i], 17, "%014d\r\n", 35145805 + i * 7);
  const unsigned long long input_size = bodies.size();
  const unsigned long long final_size = input_size + kLines;

  // The process is stopped when the writing is seen, and ended only if the
  // writing is still incomplete then; a run that got to its end first is
  // tried again.
  bool ended_while_writing = false;
  for (int attempt = 0; attempt < 3 && !ended_while_writing; ++attempt) {
    WriteBytes(input, bodies);
    App app;
    ASSERT_NO_FATAL_FAILURE(
        ChooseFilesToComplete(app.pid(), app.Control(Control::TMEI按钮2), input, input));

    // Watched closely: the writing lasts a fraction of a second.
    const ULONGLONG deadline = GetTickCount64() + 120'000;
    while (!Writing(folder.path(), name, input_size, final_size) && !Finished(app.pid())) {
      ASSERT_LT(GetTickCount64(), deadline) << "the completion never started writing";
      Sleep(1);
    }
    SuspendProcess(app.pid(), true);
    if (Writing(folder.path(), name, input_size, final_size)) {
      ended_while_writing = true;
      ASSERT_TRUE(TerminateProcess(app.process(), 9));
      ASSERT_EQ(WaitForSingleObject(app.process(), 60'000), WAIT_OBJECT_0);
    } else {
      SuspendProcess(app.pid(), false);
      std::printf("note: the completion ended before Corvane could be stopped (attempt %d)\n", attempt + 1);
    }
  }
  ASSERT_TRUE(ended_while_writing);
  EXPECT_TRUE(ReadBytes(input) == bodies) << "the input file lost bytes";
  // The new file is deleted when the system closes the ended process's handles.
  EXPECT_TRUE(WaitUntil([&] { return FilesIn(folder.path()).size() == 1; }))
      << "a new file stays beside the input: " << FilesIn(folder.path()).size() << " files";
}

}  // namespace
}  // namespace corvane::testing
