// What the program's windows were doing when a test failed: the state of
// every window of the process, and the messages that the windows of its
// window thread got, for a failing end-to-end case to print.
//
//   MessageLog log(app.process(), app.pid(), app.window());
//   ...
//   if (HasFailure()) std::fprintf(stderr, "%s", log.Report().c_str());
//
// The messages are logged by hooks in the probe library (in_process.h),
// which the system loads into the program: sent ones when the window
// procedure is called, posted ones when the thread takes them from its
// queue. Painting, mouse moves and the driver's own polling are left out.
#pragma once

#include <windows.h>

#include <string>

#include "in_process.h"

namespace corvane::testing {

// The top-level windows of the process (hidden ones too), each with its
// class, caption, whether it is visible and enabled, its owner, and the
// texts of its edit fields and static texts; the foreground window and the
// focus of the window's thread.
std::string DescribeWindows(DWORD pid);

class MessageLog {
 public:
  // Starts logging the messages of the thread that runs `window`.
  MessageLog(HANDLE process, DWORD pid, HWND window);
  ~MessageLog();
  MessageLog(const MessageLog&) = delete;
  MessageLog& operator=(const MessageLog&) = delete;

  // The last `last` messages logged, a line each, oldest first.
  std::string Messages(std::size_t last = 300);
  // DescribeWindows and Messages together.
  std::string Report(std::size_t last = 300);

 private:
  DWORD pid_;
  HHOOK sent_ = nullptr;
  HHOOK posted_ = nullptr;
  HMODULE probe_ = nullptr;
  InProcess reader_;
};

}  // namespace corvane::testing
