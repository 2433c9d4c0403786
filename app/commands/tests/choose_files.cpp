/*
 * Answers the open dialog, the save dialog and the overwrite question in that order, stopping at
 * the first step that fails.
 */
#include "choose_files.h"

#include <gtest/gtest.h>

#include "file_dialog_input.h"
#include "test_driver.h"

namespace corvane::testing {

void ChooseFilesToComplete(DWORD pid, HWND button, std::string_view input, std::string_view output) {
  HWND open = ClickForFileDialog(pid, button);
  ASSERT_NE(open, nullptr);
  ASSERT_TRUE(EnterFileName(open, input));
  HWND save = NextFileDialog(pid, open);
  ASSERT_NE(save, nullptr);
  ASSERT_TRUE(EnterFileName(save, output));
  // This question depends on `output` existing already; for a new file there would be nothing to
  // replace.
  auto ask = WaitForMessageBox(pid);
  ASSERT_TRUE(ask);
  ASSERT_TRUE(AnswerMessageBox(ask->window, IDYES));
}

}  // namespace corvane::testing
