// A small Win32 driver for end-to-end tests of Corvane.exe.
//
// It starts the real program, finds its window and controls, and drives them
// the way a user does: keyboard and mouse input go through SendInput, so they
// take the same path as real key presses and clicks. Texts of the program's
// controls are read with WM_GETTEXT (GetWindowText across processes only
// returns the text a control was created with). Every wait polls a condition
// up to a deadline; nothing sleeps for a fixed time.
//
//   corvane::testing::App app;                      // launches Corvane.exe
//   HWND start = app.Control(Control::起始数据编辑框);
//   ClickControl(start);                            // focus, as a user would
//   TypeText("35145805000001");
//   ASSERT_TRUE(WaitForText(app.Control(Control::编辑框2), "2"));
//   auto box = WaitForMessageBox(app.pid());        // a warning, if any
//   PressOk(box->window);
//   PressKey(VK_ESCAPE);
//   ASSERT_TRUE(app.WaitForExit());
//
// File dialogs (GetOpenFileName / GetSaveFileName):
//   HWND dialog = WaitForFileDialog(app.pid());
//   CancelFileDialog(dialog);
//   (typing a name into Wine's dialog: app/commands/tests/file_dialog_input.h)
//
// Texts are ANSI (GBK under code page 936) byte strings throughout.
// Tests that send input share one display: register them with
// corvane_add_window_test() (app/testing/CMakeLists.txt), which serialises
// them with a CTest resource lock.
#pragma once

#include <windows.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "control_ids.h"

namespace corvane::testing {

// Timeouts in milliseconds. (The header stays free of <chrono>, which does
// not compile with a GBK execution character set.)
using Millis = DWORD;

// The deadline of every wait unless a caller gives its own.
inline constexpr Millis kTimeout = 60'000;

// Polls `condition` (and pumps this thread's messages) until it holds or the
// timeout passes. Returns whether it held.
bool WaitUntil(const std::function<bool()>& condition, Millis timeout = kTimeout);

// The Windows path of Corvane.exe in the build tree.
std::string CorvaneExePath();
// A Unix path as Wine sees it (Z:\...); Windows paths are returned unchanged.
std::string WindowsPath(std::string_view path);

// A running Corvane.exe. The constructor launches it and waits until its main
// window ("Corvane") is shown; the destructor ends it if it still runs.
class App {
 public:
  explicit App(std::string exe = CorvaneExePath(), std::string arguments = {});
  ~App();
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  HWND window() const { return window_; }
  DWORD pid() const { return process_.dwProcessId; }
  HANDLE process() const { return process_.hProcess; }

  // The child window of `c` (the mode option buttons live in 外形框1).
  HWND Control(app::Control c) const;

  // Brings the main window to the foreground so that input reaches it.
  void Activate() const;

  // Waits until the process has ended; returns whether it did.
  bool WaitForExit(Millis timeout = kTimeout) const;
  bool Running() const;

 private:
  PROCESS_INFORMATION process_{};
  HWND window_ = nullptr;
};

// --- reading windows ---------------------------------------------------------

std::string Text(HWND window);       // WM_GETTEXT, ANSI bytes
std::string ClassName(HWND window);
bool IsChecked(HWND button);          // BM_GETCHECK == BST_CHECKED
RECT WindowRect(HWND window);         // screen coordinates
// The rectangle of `child` relative to the client area of its parent.
RECT RectInParent(HWND child);
// Start and end of the selection of an edit field.
std::pair<int, int> Selection(HWND edit);
// The range of an up-down control, minimum and maximum (UDM_GETRANGE32,
// read through memory in the control's own process), and its position.
std::pair<int, int> UpDownRange(HWND spinner);
int UpDownPosition(HWND spinner);     // UDM_GETPOS32
HWND Focus(DWORD thread);             // the focus window of a GUI thread
HWND FocusOf(HWND window);            // the focus window of the window's thread

// Waits until the text of `window` equals `text`.
bool WaitForText(HWND window, std::string_view text, Millis timeout = kTimeout);

// --- input through SendInput ---------------------------------------------------

// Types text key by key into whatever has the keyboard focus: printable ASCII
// through its keys (Shift where needed), any other character, a double-byte
// one whole, as the one Unicode character it stands for (KEYEVENTF_UNICODE),
// the way an input method types it.
void TypeText(std::string_view text);
// Presses and releases a virtual key, with optional modifier keys held.
void PressKey(WORD vk, std::initializer_list<WORD> modifiers = {});
// Sends keyboard input as it is. Like TypeText and PressKey, it first gives
// the foreground back to the window last clicked or activated if no window
// holds it (under Wine, a late X focus event can take it away).
void SendKeys(std::vector<INPUT>& inputs);
// Moves the mouse to a point (screen coordinates) and clicks.
enum class Button { Left, Right };
void ClickAt(POINT screen, Button button = Button::Left, int clicks = 1);
// Brings the control's top-level window to the foreground and clicks the
// centre of the control (or `offset` from its top-left corner).
void ClickControl(HWND control, Button button = Button::Left, int clicks = 1);
void ClickControlAt(HWND control, POINT offset, Button button = Button::Left, int clicks = 1);
// Posts one character to a window as an input method hands it over with
// WM_IME_CHAR to an ANSI window: a double-byte character whole, its lead byte
// in the high byte (the system converts it for a Unicode window).
void PostImeChar(HWND window, std::string_view ch);
// Puts ANSI text on the clipboard (CF_TEXT).
void SetClipboardText(std::string_view text);
// Waits until every message that was posted to the window's thread has been
// processed (a round trip through its message queue).
void Sync(HWND window);

// --- message boxes and dialogs ---------------------------------------------------

enum class Icon { None, Information, Warning, Error, Question, Unknown };

struct MessageBoxInfo {
  HWND window = nullptr;
  std::string caption;
  std::string text;
  Icon icon = Icon::None;
};

// Top-level dialog windows (class #32770) of a process that are visible.
std::vector<HWND> Dialogs(DWORD pid);
// Waits for a message box of the process and reads it.
std::optional<MessageBoxInfo> WaitForMessageBox(DWORD pid, Millis timeout = kTimeout);
// Reads a message box window.
MessageBoxInfo ReadMessageBox(HWND box);
// Whether the process shows no dialog right now (after Sync on its window).
bool NoDialog(DWORD pid);
// Presses a button of a message box (IDOK, IDYES, IDNO, IDCANCEL) and waits
// until the box has gone.
bool AnswerMessageBox(HWND box, int button, Millis timeout = kTimeout);
inline bool PressOk(HWND box) { return AnswerMessageBox(box, IDOK); }

// Waits for a common file dialog (open or save) of the process.
HWND WaitForFileDialog(DWORD pid, Millis timeout = kTimeout);
// Presses Cancel and waits until the dialog has gone.
bool CancelFileDialog(HWND dialog, Millis timeout = kTimeout);

// --- visual styles -------------------------------------------------------------------

// Turns Wine's own visual style (Light) on for the programs started while it
// lives, as the ThemeManager settings of the user do on Windows.
class LightTheme {
 public:
  LightTheme();
  ~LightTheme();
  LightTheme(const LightTheme&) = delete;
  LightTheme& operator=(const LightTheme&) = delete;

 private:
  void Set(const char* name, const std::string& value);
  HKEY key_ = nullptr;
};

}  // namespace corvane::testing
