// Click of TMEI按钮2: the complete command.
#include <algorithm>
#include <new>
#include <string>
#include <string_view>

#include "commands.h"
#include "completion.h"
#include "file_dialog.h"
#include "file_identity.h"
#include "input_file.h"
#include "messages.h"
#include "output_file.h"
#include "wait_cursor.h"
#include "window_values.h"

namespace corvane::app {
namespace {

// Writes `bytes` in pieces of at most 1 MiB.
bool WriteAll(OutputFile& file, std::string_view bytes) {
  constexpr std::size_t kPiece = 1 << 20;
  while (!bytes.empty()) {
    const std::size_t n = std::min(bytes.size(), kPiece);
    if (!file.Write(bytes.substr(0, n))) return false;
    bytes.remove_prefix(n);
  }
  return true;
}

}  // namespace

void CompleteCommand(HWND window) {
  FileDialog& dialog = 通用对话框1();
  if (!dialog.Show(window, FileDialog::Kind::Open)) return;
  const std::string input = dialog.file_name();

  // The input is read whole before the output is chosen, so the input file
  // itself may be chosen as the output.
  std::string content;
  {
    WaitCursor busy;
    if (const DWORD error = ReadWholeFile(input, content); error != ERROR_SUCCESS) {
      busy.Restore();
      ShowFileWarning(window, FileFailure::ReadInput, input, error);
      return;
    }
  }
  if (!dialog.Show(window, FileDialog::Kind::Save)) return;
  const std::string output = dialog.file_name();
  const SerialMode mode = CurrentMode(window);

  WaitCursor busy;
  std::string completed;
  try {
    AppendCompletedFile(content, mode, completed);
  } catch (const std::bad_alloc&) {
    busy.Restore();
    // Nothing has been opened yet: the output file keeps its bytes.
    ShowFileWarning(window, FileFailure::CompleteOutOfMemory, input, ERROR_NOT_ENOUGH_MEMORY);
    return;
  }
  // Over the input file itself, its bytes are kept until the new ones are
  // written: if a write fails (a full disk), they are put back rather than
  // leaving the user's only copy cut short. The file system tells whether
  // the output is the input under another name (a short name, another
  // spelling of its folder, a hard link); the spelling decides only where
  // it cannot tell.
  const bool in_place =
      IsSameFile(TargetOf(input), TargetOf(output)) || lstrcmpiA(input.c_str(), output.c_str()) == 0;
  if (!in_place) content = std::string();

  OutputFile file;
  if (!file.Open(output)) {
    busy.Restore();
    ShowFileWarning(window, FileFailure::OpenOutput, output, file.error());
    return;
  }
  DWORD failure = WriteAll(file, completed) ? ERROR_SUCCESS : file.error();
  FileFailure kind = FileFailure::WriteOutput;
  if (failure != ERROR_SUCCESS && in_place && file.Rewrite(content)) kind = FileFailure::WriteOutputRestored;
  if (!file.Close() && failure == ERROR_SUCCESS) failure = file.error();
  busy.Restore();
  if (failure != ERROR_SUCCESS) {
    ShowFileWarning(window, kind, output, failure);
    return;
  }
  ShowInformation(window, "处理完毕！", "Marrowby");
}

}  // namespace corvane::app
