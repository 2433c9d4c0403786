// The hourglass while a command reads, builds or writes; the window takes
// no input meanwhile.
#pragma once

#include <windows.h>

namespace corvane::app {

class WaitCursor {
 public:
  WaitCursor() : previous_(SetCursor(LoadCursor(nullptr, IDC_WAIT))) {}
  ~WaitCursor() { Restore(); }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;

  // Puts the previous cursor back, before a message box is shown.
  void Restore() {
    if (active_) SetCursor(previous_);
    active_ = false;
  }

 private:
  HCURSOR previous_;
  bool active_ = true;
};

}  // namespace corvane::app
