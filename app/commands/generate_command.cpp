// Click of TMEI按钮: the generate command.
#include <new>
#include <string>

#include "commands.h"
#include "file_dialog.h"
#include "message_caption.h"
#include "messages.h"
#include "output_file.h"
#include "sequence_stream.h"
#include "wait_cursor.h"
#include "window_values.h"

namespace corvane::app {

void GenerateCommand(HWND window) {
  FileDialog& dialog = 通用对话框1();
  if (!dialog.Show(window, FileDialog::Kind::Save)) return;
  const std::string path = dialog.file_name();
  const GenerateRequest request = ToRequest(ReadGenerateFields(window));

  WaitCursor busy;
  OutputFile file;
  if (!file.Open(path)) {
    busy.Restore();
    ShowFileWarning(window, FileFailure::OpenOutput, path, file.error());
    return;
  }
  // The lines go to the file in pieces as the stream makes them, so memory
  // stays the same whatever the quantity.
  DWORD failure = ERROR_SUCCESS;
  try {
    SequenceStream stream(request);
    std::string chunk;
    while (stream.NextChunk(chunk)) {
      if (!file.Write(chunk)) {
        failure = file.error();
        break;
      }
      chunk.clear();
    }
  } catch (const std::bad_alloc&) {
    failure = ERROR_NOT_ENOUGH_MEMORY;
  }
  if (!file.Close() && failure == ERROR_SUCCESS) failure = file.error();
  busy.Restore();
  if (failure != ERROR_SUCCESS) {
    ShowFileWarning(window, FileFailure::WriteOutput, path, failure);
    return;
  }
  ShowInformation(window, "数据生成完毕！", MessageCaption().c_str());
}

}  // namespace corvane::app
