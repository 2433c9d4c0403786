// The console control handler on Windows.
#include <windows.h>

#include "temporary_files.h"

namespace corvane {
namespace {

// Removes the files and hands the event on: the system's default handler
// then ends the program as it would have without this one.
BOOL WINAPI OnConsoleEvent(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      RemoveWatchedTemporaryFiles();
      break;
    default:
      break;
  }
  return FALSE;
}

}  // namespace

void RemoveTemporaryFilesOnInterrupt() {
  static const bool installed = SetConsoleCtrlHandler(OnConsoleEvent, TRUE) != 0;
  (void)installed;
}

}  // namespace corvane
