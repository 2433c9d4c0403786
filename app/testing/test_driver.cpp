/*
 * Drives a running program from outside: starts its process, finds its windows, sends it keyboard
 * and mouse input and reads its controls back through window messages. Waiting for a state goes
 * through WaitUntil, which polls a condition and pumps this thread's own messages in between.
 * Clicks on controls and activation record their top-level window in g_input_root, and SendKeys
 * uses it to check that typed keys will still reach that program. Dialogs are found among the
 * visible top-level windows of a process, and their child controls tell file dialogs from message
 * boxes. Cursor, foreground and clipboard are shared with the whole desktop, so tests running side
 * by side would disturb each other.
 */
#include "test_driver.h"

#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace corvane::testing {
namespace {

constexpr Millis kPollInterval = 20;

void PumpMessages() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

DWORD ProcessOf(HWND window) {
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  return pid;
}

struct Search {
  DWORD pid;
  std::vector<HWND> found;
};

BOOL CALLBACK CollectTopLevel(HWND window, LPARAM data) {
  auto* s = reinterpret_cast<Search*>(data);
  // Hidden windows are skipped, so a dialog counts as present once it is shown and as gone once it
  // is hidden.
  if (ProcessOf(window) == s->pid && IsWindowVisible(window)) s->found.push_back(window);
  return TRUE;
}

BOOL CALLBACK CollectChild(HWND window, LPARAM data) {
  reinterpret_cast<std::vector<HWND>*>(data)->push_back(window);
  return TRUE;
}

std::vector<HWND> TopLevelWindows(DWORD pid) {
  Search search{pid, {}};
  EnumWindows(CollectTopLevel, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// Includes nested controls at any depth, so IsFileDialog also finds a list that sits inside
// another child window.
std::vector<HWND> Children(HWND parent) {
  std::vector<HWND> found;
  EnumChildWindows(parent, CollectChild, reinterpret_cast<LPARAM>(&found));
  return found;
}

// A message box is made of static controls and buttons, so a list or entry field marks a file
// dialog. Any other dialog with such a control counts as one too.
bool IsFileDialog(HWND dialog) {
  for (HWND child : Children(dialog)) {
    std::string cls = ClassName(child);
    if (cls == "ComboBox" || cls == "Edit" || cls == "ListBox" || cls == "SysListView32") {
      return true;
    }
  }
  return false;
}

// The events of one SendInput call go in as a block, so no other input can come between a key's
// press and its release.
void Send(std::vector<INPUT>& inputs) {
  SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

INPUT KeyInput(WORD vk, bool up) {
  INPUT in{};
  in.type = INPUT_KEYBOARD;
  in.ki.wVk = vk;
  in.ki.wScan = static_cast<WORD>(MapVirtualKeyA(vk, MAPVK_VK_TO_VSC));
  in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
  return in;
}

INPUT UnicodeInput(wchar_t ch, bool up) {
  INPUT in{};
  in.type = INPUT_KEYBOARD;
  // With KEYEVENTF_UNICODE the character itself travels in wScan and wVk must stay 0, so the
  // keyboard layout plays no part.
  in.ki.wScan = ch;
  in.ki.dwFlags = KEYEVENTF_UNICODE | (up ? KEYEVENTF_KEYUP : 0);
  return in;
}

// The top-level window that the last click or activation went to: the one
// that the keys typed after it are meant for.
HWND g_input_root = nullptr;

// Makes a top-level window the foreground window and waits until its
// thread has handled the activation (it answers once it has).
void BringToForeground(HWND root) {
  // The system may refuse the request or carry it out later, so the foreground is polled. After
  // ten seconds the code goes on without reporting a failure.
  SetForegroundWindow(root);
  WaitUntil([root] { return GetForegroundWindow() == root; }, 10'000);
  Sync(root);
}

void ForegroundOf(HWND control) {
  HWND root = GetAncestor(control, GA_ROOT);
  // Recorded even when the window is in front already, because KeepTheForeground needs to know the
  // target of later keys.
  g_input_root = root;
  if (GetForegroundWindow() != root) BringToForeground(root);
}

// Keys go to the foreground window. Wine's X11 driver hands the foreground
// to the desktop when a focus event from the X server says that the X focus
// left the process's windows, and a process that ends leaves none; keys sent
// then reach no program. When the foreground is not a window of the program
// last clicked or activated (its own dialogs are), a user would click that
// window again before typing: so does this, and says so on stderr, so that a
// test that still fails shows why.
void KeepTheForeground() {
  // Before the first click or activation, or once that window has been destroyed, there is nothing
  // to give the foreground back to.
  if (!g_input_root || !IsWindow(g_input_root)) return;
  HWND foreground = GetForegroundWindow();
  if (foreground && ProcessOf(foreground) == ProcessOf(g_input_root)) return;
  std::fprintf(stderr, "test driver: the foreground was %p, of process %lu; giving it back to %p before typing\n",
               static_cast<void*>(foreground), foreground ? ProcessOf(foreground) : 0UL,
               static_cast<void*>(g_input_root));
  BringToForeground(g_input_root);
}

// Renders a system icon as a static control shows it, on a given background.
std::vector<COLORREF> RenderIcon(LPCSTR id, int width, int height, COLORREF background) {
  std::vector<COLORREF> pixels;
  HICON icon = LoadIconA(nullptr, id);
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  // Made from the screen, not from dc: a new memory DC holds a monochrome bitmap, and one
  // compatible with it would lose the colours.
  HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
  HGDIOBJ old = SelectObject(dc, bitmap);
  HBRUSH brush = CreateSolidBrush(background);
  RECT all{0, 0, width, height};
  FillRect(dc, &all, brush);
  // Zero sizes with DI_DEFAULTSIZE draw the icon at the system's icon size; a smaller bitmap cuts
  // it off instead of shrinking it.
  DrawIconEx(dc, 0, 0, icon, 0, 0, 0, nullptr, DI_NORMAL | DI_DEFAULTSIZE);
  // Row by row as in CaptureScreen, because Difference compares pixels by index.
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) pixels.push_back(GetPixel(dc, x, y));
  DeleteObject(brush);
  // The old bitmap goes back first, since a bitmap must not be deleted while it is selected into a
  // DC.
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
  return pixels;
}

// Copies what the screen shows in the rectangle, so a window lying over it is captured as well.
std::vector<COLORREF> CaptureScreen(const RECT& r) {
  std::vector<COLORREF> pixels;
  int width = r.right - r.left, height = r.bottom - r.top;
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
  HGDIOBJ old = SelectObject(dc, bitmap);
  BitBlt(dc, 0, 0, width, height, screen, r.left, r.top, SRCCOPY);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) pixels.push_back(GetPixel(dc, x, y));
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
  return pixels;
}

// The share of pixels that differ noticeably between two images.
double Difference(const std::vector<COLORREF>& a, const std::vector<COLORREF>& b) {
  // Images that cannot be compared count as wholly different, which also keeps the division below
  // from dividing by zero.
  if (a.empty() || a.size() != b.size()) return 1.0;
  std::size_t differing = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // Adds up the three channel distances, 0 to 765 in all. A shift of 10 in each channel gives 30
    // and passes as equal; a shift of 20 gives 60 and counts as differing.
    int d = std::abs(GetRValue(a[i]) - GetRValue(b[i])) + std::abs(GetGValue(a[i]) - GetGValue(b[i])) +
            std::abs(GetBValue(a[i]) - GetBValue(b[i]));
    if (d > 48) ++differing;
  }
  return static_cast<double>(differing) / static_cast<double>(a.size());
}

// Tells which system icon the icon control of a message box shows, by
// comparing its pixels on the screen with the system icons drawn here.
Icon ClassifyIcon(HWND icon_control) {
  // None means that no icon is shown; a visible icon that matches no candidate ends up as Unknown.
  if (!icon_control || !IsWindowVisible(icon_control)) return Icon::None;
  RECT r = WindowRect(icon_control);
  // Limits the comparison to the area that RenderIcon can fill: a control 64 pixels wide is
  // compared over 32 when that is the system's icon width.
  int width = std::min<int>(r.right - r.left, GetSystemMetrics(SM_CXICON));
  int height = std::min<int>(r.bottom - r.top, GetSystemMetrics(SM_CYICON));
  if (width <= 0 || height <= 0) return Icon::None;
  RECT box{r.left, r.top, r.left + width, r.top + height};
  const std::pair<Icon, LPCSTR> candidates[] = {{Icon::Information, IDI_INFORMATION},
                                                {Icon::Warning, IDI_WARNING},
                                                {Icon::Error, IDI_ERROR},
                                                {Icon::Question, IDI_QUESTION}};
  Icon best = Icon::Unknown;
  // The box may still be painting: retry until one icon matches closely.
  WaitUntil(
      [&] {
        std::vector<COLORREF> shown = CaptureScreen(box);
        // Fewer than 5% of the pixels may differ: at most 51 of the 1024 in a 32 by 32 icon. Each
        // better match lowers the bar, so the closest icon wins.
        double best_difference = 0.05;
        best = Icon::Unknown;
        for (auto [icon, id] : candidates) {
          // The top left pixel serves as the background, which relies on the icons being
          // transparent there. It exists because width and height were checked above.
          double d = Difference(shown, RenderIcon(id, width, height, shown.front()));
          if (d < best_difference) best_difference = d, best = icon;
        }
        return best != Icon::Unknown;
      },
      5'000);
  return best;
}

}  // namespace

// Tests the condition before the clock, so it runs at least once even with a timeout of 0, and
// once more after the last sleep. It must bear being called repeatedly, and a slow condition can
// overrun the deadline because nothing interrupts it.
bool WaitUntil(const std::function<bool()>& condition, Millis timeout) {
  ULONGLONG deadline = GetTickCount64() + timeout;
  for (;;) {
    if (condition()) return true;
    if (GetTickCount64() >= deadline) return false;
    // Lets windows of this thread answer during the wait, so that a program sending them a message
    // is not held up.
    PumpMessages();
    Sleep(kPollInterval);
  }
}

std::string WindowsPath(std::string_view path) {
  if (path.empty() || path.front() != '/') return std::string(path);
  std::string result = "Z:";
  for (char c : path) result += c == '/' ? '\\' : c;
  return result;
}

std::string CorvaneExePath() {
  // The environment variable goes before the path built in at compile time; an empty value counts
  // as not set.
  if (const char* exe = std::getenv("CORVANE_EXE"); exe && *exe) return WindowsPath(exe);
#ifdef CORVANE_EXE_PATH
  return WindowsPath(CORVANE_EXE_PATH);
#else
  return "Corvane.exe";
#endif
}

App::App(std::string exe, std::string arguments) {
  // The quotes keep a path with spaces together as the program's first argument.
  std::string command = "\"" + exe + "\"";
  if (!arguments.empty()) command += " " + arguments;
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  if (!CreateProcessA(exe.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &process_)) {
    return;
  }
  // The wait also ends when the process exits or the time runs out. No error is reported then, and
  // window_ is not assigned.
  WaitUntil([this] {
    for (HWND w : TopLevelWindows(pid())) {
      if (Text(w) == "Corvane" && GetAncestor(w, GA_ROOT) == w) {
        window_ = w;
        return true;
      }
    }
    return !Running();
  });
}

App::~App() {
  if (process_.hProcess) {
    if (Running()) {
      TerminateProcess(process_.hProcess, 1);
      // TerminateProcess returns before the process has ended, so this wait keeps the next case
      // from meeting its remains.
      WaitForSingleObject(process_.hProcess, 30'000);
    }
    CloseHandle(process_.hThread);
    CloseHandle(process_.hProcess);
  }
}

HWND App::Control(app::Control c) const { return app::ControlHandle(window_, c); }

void App::Activate() const { ForegroundOf(window_); }

bool App::Running() const {
  // A timeout of 0 merely asks for the state: WAIT_TIMEOUT means that the process has not ended.
  return process_.hProcess && WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT;
}

bool App::WaitForExit(Millis timeout) const {
  return WaitUntil([this] { return !Running(); }, timeout);
}

std::string Text(HWND window) {
  // SMTO_NORMAL, not SMTO_ABORTIFHUNG: a thread that has not asked for a
  // message for five seconds counts as hung, and the program's thread does
  // just that while it carries out a command or makes a dialog on a loaded
  // machine; the read then fails at once with ERROR_TIMEOUT and would pass
  // for an empty text. The read waits for the thread instead.
  char buffer[4096] = {};
  DWORD_PTR length = 0;
  if (!SendMessageTimeoutA(window, WM_GETTEXT, sizeof buffer, reinterpret_cast<LPARAM>(buffer), SMTO_NORMAL,
                           kTimeout, &length)) {
    // A window can vanish while it is being polled, so only a living one that fails to answer is
    // reported. The caller gets an empty string either way.
    if (IsWindow(window)) {
      std::fprintf(stderr, "test driver: window %p did not give its text (error %lu)\n", static_cast<void*>(window),
                   GetLastError());
    }
    return {};
  }
  // Longer texts come back cut to 4095 bytes, as the buffer also holds the terminator.
  return std::string(buffer, std::min<std::size_t>(length, sizeof buffer - 1));
}

std::string ClassName(HWND window) {
  char buffer[256] = {};
  int length = GetClassNameA(window, buffer, sizeof buffer);
  return std::string(buffer, length > 0 ? length : 0);
}

// The third state of a three-state box counts as not checked. The call has no timeout and blocks
// until the button's thread answers.
bool IsChecked(HWND button) { return SendMessageA(button, BM_GETCHECK, 0, 0) == BST_CHECKED; }

RECT WindowRect(HWND window) {
  RECT r{};
  GetWindowRect(window, &r);
  return r;
}

RECT RectInParent(HWND child) {
  RECT r = WindowRect(child);
  // A RECT is laid out as two POINTs, so a count of 2 converts both corners from screen to parent
  // coordinates.
  MapWindowPoints(HWND_DESKTOP, GetParent(child), reinterpret_cast<POINT*>(&r), 2);
  return r;
}

std::pair<int, int> Selection(HWND edit) {
  DWORD start = 0, end = 0;
  // The system carries these two results across processes itself, unlike those of UpDownRange.
  // Start and end are equal when nothing is selected.
  SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  return {static_cast<int>(start), static_cast<int>(end)};
}

std::pair<int, int> UpDownRange(HWND spinner) {
  // UDM_GETRANGE32 writes through two pointers, which must lie in the
  // control's process: the system does not carry them across for it.
  std::pair<int, int> range{0, 0};
  HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ, FALSE, ProcessOf(spinner));
  if (!process) return range;
  // Room for two ints in the spinner's process: the lower limit at remote, the upper one at remote
  // + 1. If any step fails, the range stays 0, 0, which a caller cannot tell from a real one.
  auto* remote = static_cast<int*>(VirtualAllocEx(process, nullptr, 2 * sizeof(int), MEM_COMMIT, PAGE_READWRITE));
  if (remote) {
    SendMessageA(spinner, UDM_GETRANGE32, reinterpret_cast<WPARAM>(remote), reinterpret_cast<LPARAM>(remote + 1));
    int values[2] = {};
    if (ReadProcessMemory(process, remote, values, sizeof values, nullptr)) range = {values[0], values[1]};
    VirtualFreeEx(process, remote, 0, MEM_RELEASE);
  }
  CloseHandle(process);
  return range;
}

int UpDownPosition(HWND spinner) { return static_cast<int>(SendMessageA(spinner, UDM_GETPOS32, 0, 0)); }

// GetFocus would tell only about the calling thread; this asks about any thread by its id.
HWND Focus(DWORD thread) {
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  return GetGUIThreadInfo(thread, &info) ? info.hwndFocus : nullptr;
}

HWND FocusOf(HWND window) { return Focus(GetWindowThreadProcessId(window, nullptr)); }

bool WaitForText(HWND window, std::string_view text, Millis timeout) {
  if (WaitUntil([&] { return Text(window) == text; }, timeout)) return true;
  // Where the typed keys may have gone instead.
  HWND foreground = GetForegroundWindow();
  std::fprintf(stderr, "test driver: a text did not appear; the foreground is %p, of process %lu; focus there %p\n",
               static_cast<void*>(foreground), foreground ? ProcessOf(foreground) : 0UL,
               static_cast<void*>(foreground ? FocusOf(foreground) : nullptr));
  return false;
}

// The check comes before each batch, so when TypeText loses the foreground halfway, it is given
// back before the next character.
void SendKeys(std::vector<INPUT>& inputs) {
  KeepTheForeground();
  Send(inputs);
}

void TypeText(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    // A lead byte of the ANSI code page takes the next byte with it: in Shift-JIS 0x82 0xA0 is one
    // character of width 2. A lead byte at the very end is taken alone.
    std::size_t width = IsDBCSLeadByte(static_cast<BYTE>(text[i])) && i + 1 < text.size() ? 2 : 1;
    std::string_view ch = text.substr(i, width);
    i += width;
    std::vector<INPUT> inputs;
    // VkKeyScanA gives -1 when the layout has no key for the character, which is then sent as
    // Unicode. For A on a US layout it gives key 0x41 with the Shift bit, so the events are Shift
    // down, A down, A up, Shift up.
    SHORT scan = width == 1 ? VkKeyScanA(ch.front()) : -1;
    if (static_cast<unsigned char>(ch.front()) >= 0x80 || scan == -1) {
      wchar_t wide = 0;
      MultiByteToWideChar(CP_ACP, 0, ch.data(), static_cast<int>(ch.size()), &wide, 1);
      inputs = {UnicodeInput(wide, false), UnicodeInput(wide, true)};
    } else {
      WORD vk = LOBYTE(scan);
      bool shift = HIBYTE(scan) & 1;
      if (shift) inputs.push_back(KeyInput(VK_SHIFT, false));
      inputs.push_back(KeyInput(vk, false));
      inputs.push_back(KeyInput(vk, true));
      if (shift) inputs.push_back(KeyInput(VK_SHIFT, true));
    }
    SendKeys(inputs);
  }
}

// Modifiers are released in reverse order: Ctrl and Shift with S gives Ctrl down, Shift down, S
// down, S up, Shift up, Ctrl up.
void PressKey(WORD vk, std::initializer_list<WORD> modifiers) {
  std::vector<INPUT> inputs;
  for (WORD m : modifiers) inputs.push_back(KeyInput(m, false));
  inputs.push_back(KeyInput(vk, false));
  inputs.push_back(KeyInput(vk, true));
  for (auto m = std::rbegin(modifiers); m != std::rend(modifiers); ++m) inputs.push_back(KeyInput(*m, true));
  SendKeys(inputs);
}

void ClickAt(POINT screen, Button button, int clicks) {
  SetCursorPos(screen.x, screen.y);
  // The button events below carry no position and act where the cursor is, so it has to arrive
  // first.
  WaitUntil(
      [&] {
        POINT p{};
        GetCursorPos(&p);
        return p.x == screen.x && p.y == screen.y;
      },
      5'000);
  DWORD down = button == Button::Left ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_RIGHTDOWN;
  DWORD up = button == Button::Left ? MOUSEEVENTF_LEFTUP : MOUSEEVENTF_RIGHTUP;
  std::vector<INPUT> inputs;
  // Two clicks become down, up, down, up in a single batch, close enough together to count as a
  // double click.
  for (int i = 0; i < clicks; ++i) {
    for (DWORD flag : {down, up}) {
      INPUT in{};
      in.type = INPUT_MOUSE;
      in.mi.dwFlags = flag;
      inputs.push_back(in);
    }
  }
  Send(inputs);
}

void ClickControlAt(HWND control, POINT offset, Button button, int clicks) {
  // Raised before the click, as another window lying over the control would get it otherwise. The
  // offset counts from the top left corner of the whole window rectangle, borders included.
  ForegroundOf(control);
  RECT r = WindowRect(control);
  ClickAt({r.left + offset.x, r.top + offset.y}, button, clicks);
}

void ClickControl(HWND control, Button button, int clicks) {
  RECT r = WindowRect(control);
  ClickControlAt(control, {(r.right - r.left) / 2, (r.bottom - r.top) / 2}, button, clicks);
}

void PostImeChar(HWND window, std::string_view ch) {
  // The lead byte goes into the high half: 0x82 0xA0 becomes 0x82A0. The view must not be empty,
  // since front() needs a byte.
  WPARAM code = static_cast<unsigned char>(ch.front());
  if (ch.size() == 2) code = code << 8 | static_cast<unsigned char>(ch[1]);
  PostMessageA(window, WM_IME_CHAR, code, 1);
}

void SetClipboardText(std::string_view text) {
  // Another program may have the clipboard open, and one at a time is all the system allows, hence
  // the retries.
  WaitUntil([] { return OpenClipboard(nullptr) != FALSE; }, 10'000);
  EmptyClipboard();
  // SetClipboardData asks for movable memory and owns it once it succeeds, so it is not freed
  // here.
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
  char* bytes = static_cast<char*>(GlobalLock(memory));
  std::copy(text.begin(), text.end(), bytes);
  bytes[text.size()] = '\0';
  GlobalUnlock(memory);
  SetClipboardData(CF_TEXT, memory);
  CloseClipboard();
}

// WM_NULL does nothing, but its answer shows that the window's thread is back to handling
// messages. Posted messages may still be waiting, because sent ones overtake them. After 30
// seconds it returns without telling.
void Sync(HWND window) {
  DWORD_PTR result = 0;
  SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_NORMAL, 30'000, &result);
}

std::vector<HWND> Dialogs(DWORD pid) {
  std::vector<HWND> dialogs;
  for (HWND w : TopLevelWindows(pid)) {
    if (ClassName(w) == "#32770") dialogs.push_back(w);
  }
  return dialogs;
}

MessageBoxInfo ReadMessageBox(HWND box) {
  MessageBoxInfo info;
  info.window = box;
  info.caption = Text(box);
  HWND icon = nullptr;
  for (HWND child : Children(box)) {
    if (ClassName(child) != "Static") continue;
    // The icon is a static control too and differs from the text only in its style bits. When
    // several statics hold text, the last one found is kept.
    if ((GetWindowLongA(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) {
      icon = child;
    } else if (std::string text = Text(child); !text.empty()) {
      info.text = text;
    }
  }
  info.icon = ClassifyIcon(icon);
  return info;
}

std::optional<MessageBoxInfo> WaitForMessageBox(DWORD pid, Millis timeout) {
  HWND found = nullptr;
  WaitUntil(
      [&] {
        for (HWND d : Dialogs(pid)) {
          if (!IsFileDialog(d)) {
            found = d;
            return true;
          }
        }
        return false;
      },
      timeout);
  if (!found) return std::nullopt;
  // Read after the wait has ended, so recognising the icon can take up to about five seconds
  // beyond the timeout.
  return ReadMessageBox(found);
}

bool NoDialog(DWORD pid) { return Dialogs(pid).empty(); }

bool AnswerMessageBox(HWND box, int button, Millis timeout) {
  // Posted, not sent, so that this thread is not held up while the program acts on the answer. It
  // looks like a click on the button but needs neither cursor nor foreground.
  PostMessageA(box, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED),
               reinterpret_cast<LPARAM>(GetDlgItem(box, button)));
  return WaitUntil([box] { return !IsWindow(box) || !IsWindowVisible(box); }, timeout);
}

HWND WaitForFileDialog(DWORD pid, Millis timeout) {
  HWND found = nullptr;
  WaitUntil(
      [&] {
        for (HWND d : Dialogs(pid)) {
          if (IsFileDialog(d)) {
            found = d;
            return true;
          }
        }
        return false;
      },
      timeout);
  return found;
}

// A file dialog takes the Cancel command as a message box does, so the same posting and waiting
// serve for both.
bool CancelFileDialog(HWND dialog, Millis timeout) { return AnswerMessageBox(dialog, IDCANCEL, timeout); }

// --- visual styles -------------------------------------------------------------------

namespace {
constexpr char kThemeManagerKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\ThemeManager";
}  // namespace

LightTheme::LightTheme() {
  const LSTATUS created =
      RegCreateKeyExA(HKEY_CURRENT_USER, kThemeManagerKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key_, nullptr);
  if (created != ERROR_SUCCESS) return;
  // These values go into the current user's registry and outlast this process unless the
  // destructor runs.
  Set("ThemeActive", "1");
  Set("DllName", "C:\\windows\\resources\\themes\\light\\light.msstyles");
}

LightTheme::~LightTheme() {
  if (!key_) return;
  // Writes 0 whatever the value was before, and leaves DllName in place.
  Set("ThemeActive", "0");
  RegCloseKey(key_);
}

void LightTheme::Set(const char* name, const std::string& value) {
  // The size of a REG_SZ value includes its terminator, so "1" is written as 2 bytes.
  RegSetValueExA(key_, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                 static_cast<DWORD>(value.size() + 1));
}

}  // namespace corvane::testing
