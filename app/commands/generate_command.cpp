// Click of TMEI按钮: the generate command.
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "chunk_writer.h"
#include "commands.h"
#include "file_dialog.h"
#include "generate_ledger.h"
#include "message_caption.h"
#include "messages.h"
#include "output_file.h"
#include "sequence_stream.h"
#include "system_error.h"
#include "text_encoding.h"
#include "wait_cursor.h"
#include "window_values.h"

namespace corvane::app {
namespace {

// A write to the file failed: its error() tells why.
struct WriteFailed {};

}  // namespace

void GenerateCommand(HWND window) {
  FileDialog& dialog = 通用对话框1();
  if (!dialog.Show(window, FileDialog::Kind::Save)) return;
  const std::wstring path = dialog.file_name();
  const GenerateRequest request = ToRequest(ReadGenerateFields(window));

  WaitCursor busy;
  // With a ledger set, the batch is reserved before the file is touched.
  GenerateLedger ledger;
  if (const std::optional<std::string> refused = ledger.Begin(request, path)) {
    busy.Restore();
    ShowWarning(window, *refused);
    return;
  }
  OutputFile file;
  if (!file.Open(path)) {
    ledger.Failed(Utf8FromWide(SystemErrorText(file.error())));
    busy.Restore();
    ShowFileWarning(window, FileFailure::OpenOutput, path, file.error());
    return;
  }
  // The lines go to the file in pieces as the stream makes them, so memory
  // stays the same whatever the quantity; a second thread writes each piece
  // while the next one is made.
  DWORD failure = ERROR_SUCCESS;
  try {
    SequenceStream stream(request);
    ChunkWriter writer([&file](std::string_view chunk) {
      if (!file.Write(chunk)) throw WriteFailed();
    });
    std::string chunk;
    while (stream.NextChunk(chunk)) {
      ledger.Written(chunk);
      writer.Submit(chunk);
    }
    writer.Finish();
  } catch (const WriteFailed&) {
    failure = file.error();
  } catch (const std::bad_alloc&) {
    failure = ERROR_NOT_ENOUGH_MEMORY;
  } catch (const std::system_error&) {  // no thread to be had
    failure = ERROR_NOT_ENOUGH_MEMORY;
  }
  if (!file.Close() && failure == ERROR_SUCCESS) failure = file.error();
  busy.Restore();
  if (failure != ERROR_SUCCESS) {
    ledger.Failed(Utf8FromWide(SystemErrorText(failure)));
    ShowFileWarning(window, FileFailure::WriteOutput, path, failure);
    return;
  }
  if (const std::optional<std::string> unrecorded = ledger.Issued()) {
    ShowWarning(window, *unrecorded);
    return;
  }
  ShowInformation(window, TextId::GenerateDone, MessageCaption());
}

}  // namespace corvane::app
