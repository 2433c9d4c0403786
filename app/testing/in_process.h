// Runs test code inside the running Corvane.exe: fonts and device contexts
// belong to the process that made them, so a text's extent in a control's
// own font can only be measured there, and a message that carries a pointer
// (WM_DPICHANGED) only be sent from there.
//
// InProcess loads the probe library (corvane_in_process_probe.dll) into the
// program with a remote thread and calls its functions the same way: each
// takes one block of memory, which is copied into the program and back.
//
//   InProcess probe(app.process(), app.pid());
//   Measurements m{};
//   m.window = reinterpret_cast<std::uint64_t>(app.window());
//   ASSERT_TRUE(probe.Call("CorvaneMeasure", m));
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

namespace corvane::testing {

// --- the blocks that the probe's functions fill in -----------------------------

// One control as its own process sees it.
struct ControlMeasurement {
  int id;
  int text_width, text_height;  // GetTextExtentPoint32 of its text in its own font
  int font_height;              // LOGFONT lfHeight of that font (0: no font of its own)
  int font_weight;
  int font_is_stock;            // the font is the stock DEFAULT_GUI_FONT
  char face[LF_FACESIZE];
};

// CorvaneMeasure: every control of the window (the mode buttons in their
// container too), in the order EnumChildWindows gives them.
struct Measurements {
  std::uint64_t window;  // in: the main window
  int count;             // out
  ControlMeasurement controls[48];
};

// CorvaneSendDpiChanged: sends WM_DPICHANGED with the DPI and the suggested
// rectangle to the window, from inside its process, and tells how many of
// the fonts that the controls used before are still alive after it (fonts
// of the system, which nobody deletes, aside).
struct DpiChange {
  std::uint64_t window;  // in
  int dpi;               // in
  RECT suggested;        // in
  int old_fonts_alive;   // out
  int old_fonts;         // out: how many fonts of the program's own were in use before
};

// The messages that the windows of one thread of the program got, as the
// hooks of message_log.h see them: sent ones (WH_CALLWNDPROC) and posted
// ones when the thread takes them from its queue (WH_GETMESSAGE).
struct LoggedMessage {
  std::uint32_t tick;     // GetTickCount
  std::uint32_t posted;   // 1: taken from the queue; 0: sent
  std::uint64_t window;
  std::uint32_t message;
  std::uint32_t padding;
  std::uint64_t wparam;
  std::int64_t lparam;
};

// CorvaneMessageLog: the last messages logged, oldest first.
struct MessageLogBlock {
  std::uint32_t total;  // out: how many were logged in all
  std::uint32_t count;  // out: how many follow
  LoggedMessage entries[1024];
};

// --- the test side -----------------------------------------------------------------

// The Windows path of the probe library in the build tree.
std::string InProcessProbePath();

class InProcess {
 public:
  InProcess(HANDLE process, DWORD pid, const std::string& probe = InProcessProbePath());
  ~InProcess();
  InProcess(const InProcess&) = delete;
  InProcess& operator=(const InProcess&) = delete;

  bool loaded() const { return remote_base_ != 0; }

  // Calls the probe's function `name` in the program with a copy of `block`
  // and copies the block back; returns whether the call ran to its end.
  template <typename Block>
  bool Call(const char* name, Block& block) {
    return CallRaw(name, &block, sizeof block);
  }

 private:
  bool CallRaw(const char* name, void* block, std::size_t size);
  HANDLE process_;
  HMODULE local_ = nullptr;
  std::uintptr_t remote_base_ = 0;
};

}  // namespace corvane::testing
