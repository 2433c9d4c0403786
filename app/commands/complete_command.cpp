// Click of TMEI按钮2: the complete command.
#include <algorithm>
#include <new>
#include <optional>
#include <string>
#include <string_view>

#include "commands.h"
#include "completion.h"
#include "file_dialog.h"
#include "file_identity.h"
#include "input_file.h"
#include "messages.h"
#include "output_file.h"
#include "staged_file.h"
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

struct WriteOutcome {
  DWORD error = ERROR_SUCCESS;
  FileFailure failure = FileFailure::WriteOutput;
};

// The path in the system's ANSI code page, when that holds every character
// of it: the staged writing (staged_file.h) takes such paths.
std::optional<std::string> AnsiPathOf(const std::wstring& path) {
  const int length = static_cast<int>(path.size());
  BOOL lost = FALSE;
  const int size = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, path.data(), length, nullptr, 0, nullptr, &lost);
  if (size <= 0 || lost) return std::nullopt;
  std::string ansi(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, path.data(), length, ansi.data(), size, nullptr, &lost);
  if (lost) return std::nullopt;
  return ansi;
}

// Writes `completed` straight into the input file at a path that the ANSI
// code page cannot hold, putting its `original` bytes back if a write fails.
WriteOutcome WriteDirectly(const std::wstring& path, std::string_view completed, std::string_view original) {
  OutputFile file;
  if (!file.Open(path)) return {file.error(), FileFailure::OpenOutput};
  if (!WriteAll(file, completed)) {
    const DWORD error = file.error();
    const bool restored = file.Rewrite(original);
    file.Close();
    return {error, restored ? FileFailure::WriteOutputRestored : FileFailure::WriteOutput};
  }
  return {file.Close() ? ERROR_SUCCESS : file.error(), FileFailure::WriteOutput};
}

// Which file a path names, asked of the file system.
FileTarget TargetOfPath(const std::wstring& path) {
  const HANDLE handle = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return {};
  FileTarget target = TargetOfHandle(handle);
  CloseHandle(handle);
  target.is_file = true;
  return target;
}

// Writes `completed` over the input file itself. The bytes go to a new file
// beside it, which takes the input's place only once every byte is written
// and flushed: a failed write, a crash or a killed process leaves the input
// as it was, and the new file is removed (marked for deletion on close, so
// even a killed process leaves none). A folder that lets no new file be
// made (the right to write this one file alone) gets the bytes written
// straight into the file instead, and its `original` bytes are put back if
// a write fails.
WriteOutcome WriteInPlace(const std::wstring& path, std::string_view completed, std::string_view original) {
  const std::optional<std::string> ansi = AnsiPathOf(path);
  if (!ansi) return WriteDirectly(path, completed, original);
  StagedFile file;
  if (const DWORD error = file.Open(*ansi, StagedFile::Fallback::WriteInPlace); error != ERROR_SUCCESS) {
    return {error, FileFailure::OpenOutput};
  }
  const DWORD written = file.Write(completed);
  if (written != ERROR_SUCCESS && file.direct()) {
    const bool restored = file.Rewrite(original) == ERROR_SUCCESS;
    file.Commit();
    return {written, restored ? FileFailure::WriteOutputRestored : FileFailure::WriteOutput};
  }
  // Staged, the input file has not been touched: its bytes are all there.
  if (written != ERROR_SUCCESS) return {written, FileFailure::WriteOutputRestored};
  const DWORD committed = file.Commit();
  return {committed, file.direct() ? FileFailure::WriteOutput : FileFailure::WriteOutputRestored};
}

// Writes `completed` to another file, created or emptied first.
WriteOutcome WriteOther(const std::wstring& path, std::string_view completed) {
  OutputFile file;
  if (!file.Open(path)) return {file.error(), FileFailure::OpenOutput};
  DWORD failure = WriteAll(file, completed) ? ERROR_SUCCESS : file.error();
  if (!file.Close() && failure == ERROR_SUCCESS) failure = file.error();
  return {failure, FileFailure::WriteOutput};
}

}  // namespace

void CompleteCommand(HWND window) {
  FileDialog& dialog = 通用对话框1();
  if (!dialog.Show(window, FileDialog::Kind::Open)) return;
  const std::wstring input = dialog.file_name();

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
  const std::wstring output = dialog.file_name();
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
  // The file system tells whether the output is the input under another
  // name (a short name, another spelling of its folder, a hard link); the
  // spelling decides only where it cannot tell.
  const bool in_place =
      IsSameFile(TargetOfPath(input), TargetOfPath(output)) || lstrcmpiW(input.c_str(), output.c_str()) == 0;
  if (!in_place) content = std::string();

  const WriteOutcome outcome = in_place ? WriteInPlace(output, completed, content) : WriteOther(output, completed);
  busy.Restore();
  if (outcome.error != ERROR_SUCCESS) {
    ShowFileWarning(window, outcome.failure, output, outcome.error);
    return;
  }
  ShowInformation(window, TextId::CompleteDone, "Marrowby");
}

}  // namespace corvane::app
