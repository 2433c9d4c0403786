/*
 * Turns the state of a process's windows and a log of its window messages into plain text for a
 * failing test. DescribeWindows looks at the windows from outside with ordinary system calls,
 * while MessageLog sets two hooks from the probe library on one thread and later fetches the
 * logged entries through reader_. The hooks live as long as the MessageLog, so it must be built
 * before the actions of interest and asked for its text before it is destroyed.
 */
#include "message_log.h"

#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "test_driver.h"

namespace corvane::testing {
namespace {

// Gives lower-case digits without a 0x prefix; 24 bytes hold the 16 digits of the largest 64-bit
// value and the terminator.
std::string Hex(std::uint64_t value) {
  char text[24];
  std::snprintf(text, sizeof text, "%llx", static_cast<unsigned long long>(value));
  return text;
}

std::string Handle(HWND window) { return Hex(reinterpret_cast<std::uintptr_t>(window)); }

// Returns null for a number that is not in the table, and Messages then prints that number in hex.
const char* MessageName(std::uint32_t message) {
  struct Name {
    std::uint32_t message;
    const char* name;
  };
  static constexpr Name names[] = {
      {WM_NULL, "WM_NULL"}, {WM_CREATE, "WM_CREATE"}, {WM_DESTROY, "WM_DESTROY"}, {WM_MOVE, "WM_MOVE"},
      {WM_SIZE, "WM_SIZE"}, {WM_ACTIVATE, "WM_ACTIVATE"}, {WM_SETFOCUS, "WM_SETFOCUS"},
      {WM_KILLFOCUS, "WM_KILLFOCUS"}, {WM_ENABLE, "WM_ENABLE"}, {WM_SETTEXT, "WM_SETTEXT"},
      {WM_CLOSE, "WM_CLOSE"}, {WM_SHOWWINDOW, "WM_SHOWWINDOW"}, {WM_ACTIVATEAPP, "WM_ACTIVATEAPP"},
      {WM_SETFONT, "WM_SETFONT"}, {WM_WINDOWPOSCHANGING, "WM_WINDOWPOSCHANGING"},
      {WM_WINDOWPOSCHANGED, "WM_WINDOWPOSCHANGED"}, {WM_NOTIFY, "WM_NOTIFY"}, {WM_NCCREATE, "WM_NCCREATE"},
      {WM_NCDESTROY, "WM_NCDESTROY"}, {WM_NCACTIVATE, "WM_NCACTIVATE"}, {WM_KEYDOWN, "WM_KEYDOWN"},
      {WM_KEYUP, "WM_KEYUP"}, {WM_CHAR, "WM_CHAR"}, {WM_INITDIALOG, "WM_INITDIALOG"},
      {WM_COMMAND, "WM_COMMAND"}, {WM_SYSCOMMAND, "WM_SYSCOMMAND"}, {WM_LBUTTONDOWN, "WM_LBUTTONDOWN"},
      {WM_LBUTTONUP, "WM_LBUTTONUP"}, {WM_PARENTNOTIFY, "WM_PARENTNOTIFY"}, {WM_MOUSEACTIVATE, "WM_MOUSEACTIVATE"},
      {WM_CHILDACTIVATE, "WM_CHILDACTIVATE"}, {WM_NEXTDLGCTL, "WM_NEXTDLGCTL"}, {WM_IME_SETCONTEXT, "WM_IME_SETCONTEXT"},
      {WM_IME_NOTIFY, "WM_IME_NOTIFY"}, {WM_CAPTURECHANGED, "WM_CAPTURECHANGED"}, {WM_USER, "WM_USER"},
      {WM_USER + 7, "WM_USER+7"}, {DM_GETDEFID, "DM_GETDEFID"}, {DM_SETDEFID, "DM_SETDEFID"},
      {WM_CONTEXTMENU, "WM_CONTEXTMENU"}, {WM_STYLECHANGING, "WM_STYLECHANGING"}, {WM_STYLECHANGED, "WM_STYLECHANGED"},
      {WM_QUERYNEWPALETTE, "WM_QUERYNEWPALETTE"}, {WM_NCCALCSIZE, "WM_NCCALCSIZE"}, {BM_SETSTYLE, "BM_SETSTYLE"},
      {BM_CLICK, "BM_CLICK"}, {WM_MOUSELEAVE, "WM_MOUSELEAVE"}, {WM_SETREDRAW, "WM_SETREDRAW"},
      {WM_IME_SELECT, "WM_IME_SELECT"},
  };
  for (const Name& n : names) {
    if (n.message == message) return n.name;
  }
  return nullptr;
}

struct Search {
  DWORD pid;
  std::vector<HWND> found;
};

// The Search travels through LPARAM, and returning TRUE keeps the enumeration going. Hidden
// windows are kept here; DescribeWindows decides which of them to show.
BOOL CALLBACK CollectTopLevel(HWND window, LPARAM data) {
  auto* s = reinterpret_cast<Search*>(data);
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  if (pid == s->pid) s->found.push_back(window);
  return TRUE;
}

// EnumChildWindows also descends into the children of children, so the list holds nested controls
// too.
BOOL CALLBACK CollectChild(HWND window, LPARAM data) {
  reinterpret_cast<std::vector<HWND>*>(data)->push_back(window);
  return TRUE;
}

std::string Describe(HWND window) {
  std::string line = Handle(window) + " " + ClassName(window) + " \"" + Text(window) + "\"" +
                     (IsWindowVisible(window) ? " visible" : " hidden") +
                     (IsWindowEnabled(window) ? " enabled" : " disabled");
  if (HWND owner = GetWindow(window, GW_OWNER)) line += " owner " + Handle(owner);
  return line;
}

}  // namespace

std::string DescribeWindows(DWORD pid) {
  std::string report = "windows of process " + std::to_string(pid) + ":\n";
  Search search{pid, {}};
  EnumWindows(CollectTopLevel, reinterpret_cast<LPARAM>(&search));
  for (HWND window : search.found) {
    const std::string cls = ClassName(window);
    // "#32770" is the system's class for dialog boxes, so a dialog is reported even while it is
    // hidden.
    if (!IsWindowVisible(window) && cls != "#32770") continue;  // the hidden helpers of the system
    report += "  " + Describe(window) + "\n";
    if (cls != "#32770") continue;
    std::vector<HWND> children;
    EnumChildWindows(window, CollectChild, reinterpret_cast<LPARAM>(&children));
    for (HWND child : children) {
      const std::string child_class = ClassName(child);
      if (child_class != "Edit" && child_class != "Static" && child_class != "Button") continue;
      const std::string text = Text(child);
      // An empty edit field is still listed, since holding nothing is a state worth seeing; an
      // empty static or button tells nothing.
      if (text.empty() && child_class != "Edit") continue;
      report += "    " + Handle(child) + " " + child_class + " id " + Hex(GetDlgCtrlID(child)) + " \"" + text + "\"" +
                (IsWindowVisible(child) ? "" : " hidden") + (IsWindowEnabled(child) ? "" : " disabled") + "\n";
    }
  }
  // There may be no foreground window while activation passes from one window to another; the
  // handle then prints as 0.
  HWND foreground = GetForegroundWindow();
  DWORD foreground_pid = 0;
  GetWindowThreadProcessId(foreground, &foreground_pid);
  report += "  foreground " + Handle(foreground) + " of process " + std::to_string(foreground_pid);
  // This is the focus in the thread of the first window found, hidden or not, which need not be
  // the thread of the foreground window.
  if (!search.found.empty()) report += "; focus " + Handle(FocusOf(search.found.front()));
  return report + "\n";
}

MessageLog::MessageLog(HANDLE process, DWORD pid, HWND window)
    : pid_(pid), reader_(process, pid) {
  // The thread id is 0 when the window does not exist, and no hook is set then.
  const DWORD thread = GetWindowThreadProcessId(window, nullptr);
  probe_ = LoadLibraryA(InProcessProbePath().c_str());
  if (!probe_ || !thread) return;
  // The step through void (*)() avoids a compiler warning about casting between unrelated function
  // types.
  auto sent = reinterpret_cast<HOOKPROC>(reinterpret_cast<void (*)()>(GetProcAddress(probe_, "CorvaneLogSent")));
  auto posted = reinterpret_cast<HOOKPROC>(reinterpret_cast<void (*)()>(GetProcAddress(probe_, "CorvaneLogPosted")));
  // A hook on a thread of another process must lie in a DLL, hence the probe's module handle.
  // Naming the thread keeps other programs out of the log.
  if (sent) sent_ = SetWindowsHookExA(WH_CALLWNDPROC, sent, probe_, thread);
  if (posted) posted_ = SetWindowsHookExA(WH_GETMESSAGE, posted, probe_, thread);
  if (!sent_ || !posted_) std::fprintf(stderr, "message log: the hooks could not be set (%lu)\n", GetLastError());
}

// The hooks go before the library that holds their procedures. Each handle is tested because the
// constructor can return or fail before setting it.
MessageLog::~MessageLog() {
  if (sent_) UnhookWindowsHookEx(sent_);
  if (posted_) UnhookWindowsHookEx(posted_);
  if (probe_) FreeLibrary(probe_);
}

std::string MessageLog::Messages(std::size_t last) {
  auto block = std::make_unique<MessageLogBlock>();
  if (!reader_.Call("CorvaneMessageLog", *block)) return "messages: could not be read\n";
  std::string report = "messages of the window thread (" + std::to_string(block->total) + " logged; the last " +
                       std::to_string(std::min<std::size_t>(last, block->count)) + "):\n";
  // With 500 entries and last = 300 the loop starts at entry 200; with 120 entries it starts at 0.
  // The comparison comes first because the unsigned subtraction would wrap around.
  const std::uint32_t first = block->count > last ? block->count - static_cast<std::uint32_t>(last) : 0;
  // Times count from the first line shown, which therefore reads +0 ms. An empty log has no entry
  // to take a tick from.
  const std::uint32_t base = block->count ? block->entries[first].tick : 0;
  for (std::uint32_t i = first; i < block->count; ++i) {
    const LoggedMessage& e = block->entries[i];
    const char* name = MessageName(e.message);
    char line[256];
    // The temporary string from Hex lives until the end of this whole statement, so its c_str()
    // stays valid during the call.
    std::snprintf(line, sizeof line, "  +%6lu ms %s %-8llx %-22s w %llx l %llx\n",
                  static_cast<unsigned long>(e.tick - base), e.posted ? "posted" : "sent  ",
                  static_cast<unsigned long long>(e.window), name ? name : Hex(e.message).c_str(),
                  static_cast<unsigned long long>(e.wparam), static_cast<unsigned long long>(e.lparam));
    report += line;
  }
  return report;
}

// The two calls may run in either order; only the order of their texts is fixed.
std::string MessageLog::Report(std::size_t last) { return DescribeWindows(pid_) + Messages(last); }

}  // namespace corvane::testing
