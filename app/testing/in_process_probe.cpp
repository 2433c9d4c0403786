// corvane_in_process_probe.dll: loaded into the running Corvane.exe by the
// tests (in_process.h). Each function runs on a thread of its own, takes one
// block and returns 0 when it has filled it in.
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <cwchar>
#include <set>
#include <vector>

#include "in_process.h"

namespace {

using corvane::testing::ControlMeasurement;
using corvane::testing::DpiChange;
using corvane::testing::LoggedMessage;
using corvane::testing::MessageLogBlock;
using corvane::testing::Measurements;

BOOL CALLBACK Collect(HWND window, LPARAM data) {
  // The vector belongs to Descendants, which is still waiting in EnumChildWindows; returning TRUE
  // keeps the enumeration going.
  reinterpret_cast<std::vector<HWND>*>(data)->push_back(window);
  return TRUE;
}

std::vector<HWND> Descendants(HWND window) {
  std::vector<HWND> found;
  EnumChildWindows(window, Collect, reinterpret_cast<LPARAM>(&found));
  return found;
}

HFONT FontOf(HWND control) {
  DWORD_PTR font = 0;
  // The control belongs to another thread, so the wait is limited to 10 seconds. On a timeout, or
  // for a control with no font of its own, the result is null.
  SendMessageTimeoutA(control, WM_GETFONT, 0, 0, SMTO_NORMAL, 10'000, &font);
  return reinterpret_cast<HFONT>(font);
}

ControlMeasurement Measure(HWND control) {
  ControlMeasurement m{};
  m.id = GetDlgCtrlID(control);
  // The text as the control holds it, in UTF-16, whatever the code page.
  wchar_t text[512] = {};
  DWORD_PTR length = 0;
  SendMessageTimeoutW(control, WM_GETTEXT, std::size(text), reinterpret_cast<LPARAM>(text), SMTO_NORMAL, 10'000,
                      &length);
  HFONT font = FontOf(control);
  HDC dc = GetDC(control);
  // Without a font of its own the control is measured in the device context's default font, and
  // there is nothing to put back afterwards.
  HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
  SIZE extent{};
  GetTextExtentPoint32W(dc, text, static_cast<int>(std::wcslen(text)), &extent);
  // An empty text has no extent. The font's line height stands in, so that text_height is still
  // useful while text_width stays 0.
  if (!extent.cy) {
    TEXTMETRICA metrics{};
    GetTextMetricsA(dc, &metrics);
    extent.cy = metrics.tmHeight;
  }
  // The font has to leave the device context before that is released, since it belongs to the
  // control.
  if (old) SelectObject(dc, old);
  ReleaseDC(control, dc);
  m.text_width = extent.cx;
  m.text_height = extent.cy;
  LOGFONTA logical{};
  if (font && GetObjectA(font, sizeof logical, &logical)) {
    m.font_height = logical.lfHeight;
    m.font_weight = logical.lfWeight;
    m.font_is_stock = font == GetStockObject(DEFAULT_GUI_FONT);
    std::memcpy(m.face, logical.lfFaceName, sizeof m.face);
  }
  return m;
}

bool IsStock(HGDIOBJ object) {
  // DC_PEN is the highest stock index. Unused indices give null, so a null object could match one;
  // the caller rules out null first.
  for (int i = 0; i <= DC_PEN; ++i) {
    if (GetStockObject(i) == object) return true;
  }
  return false;
}

}  // namespace

extern "C" __declspec(dllexport) DWORD WINAPI CorvaneMeasure(void* data) {
  auto* block = static_cast<Measurements*>(data);
  HWND window = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(block->window));
  // A result other than 0 makes CallRaw return false without copying the block back.
  if (!IsWindow(window)) return 1;
  block->count = 0;
  for (HWND control : Descendants(window)) {
    // Controls beyond the array's 48 places are left out, and count then equals the array's size.
    if (block->count == static_cast<int>(std::size(block->controls))) break;
    block->controls[block->count++] = Measure(control);
  }
  return 0;
}

extern "C" __declspec(dllexport) DWORD WINAPI CorvaneSendDpiChanged(void* data) {
  auto* block = static_cast<DpiChange*>(data);
  HWND window = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(block->window));
  if (!IsWindow(window)) return 1;
  std::set<HFONT> before;
  // The fonts must be gathered before the message goes out, because afterwards the controls may
  // report new ones. The set counts a font shared by several controls once.
  for (HWND control : Descendants(window)) {
    if (HFONT font = FontOf(control); font && !IsStock(font)) before.insert(font);
  }
  // The message carries a pointer to this copy, so the window cannot alter the block's own
  // rectangle. The copy outlives the call on this stack.
  RECT suggested = block->suggested;
  DWORD_PTR result = 0;
  // Both halves of wParam carry the same DPI: 144 gives 0x00900090. A return of 0 means that
  // sending failed or took longer than 30 seconds.
  if (!SendMessageTimeoutA(window, WM_DPICHANGED, MAKEWPARAM(block->dpi, block->dpi),
                           reinterpret_cast<LPARAM>(&suggested), SMTO_NORMAL, 30'000, &result)) {
    return 2;
  }
  std::set<HFONT> after;
  for (HWND control : Descendants(window)) after.insert(FontOf(control));
  block->old_fonts = static_cast<int>(before.size());
  block->old_fonts_alive = static_cast<int>(std::count_if(before.begin(), before.end(), [&](HFONT font) {
    // Counts old fonts that no control uses now but that still exist; GetObjectType gives 0 for a
    // deleted handle. With A and B before and C after, A deleted and B not, the result is 1. A
    // handle still in use is left out, whether the font was kept or its value was given to a new
    // one.
    return !after.count(font) && GetObjectType(font) != 0;
  }));
  return 0;
}

// --- the message log of message_log.h -----------------------------------------
// The hooks run on the program's thread; CorvaneMessageLog on a thread of its
// own reads what they wrote. An entry is whole once `written` passes it.
namespace {

// Taken from the block's array, so that the ring and the block that receives it keep the same
// length.
constexpr std::uint32_t kLogSize = std::size(MessageLogBlock{}.entries);
LoggedMessage g_log[kLogSize];
// A running total, not a slot number: message n goes to slot n % kLogSize, so number 1024
// overwrites slot 0.
std::atomic<std::uint32_t> g_written{0};

// Messages that come in floods and say nothing about what the program did
// (painting, the mouse's way over the windows, the driver's own polling).
bool Noise(UINT message) {
  // WM_GETTEXT and WM_GETFONT are also what Measure and FontOf send, so measuring leaves no trace
  // in the log.
  switch (message) {
    case WM_PAINT: case WM_NCPAINT: case WM_ERASEBKGND: case WM_NCHITTEST: case WM_SETCURSOR:
    case WM_MOUSEMOVE: case WM_NCMOUSEMOVE: case WM_TIMER: case WM_GETTEXT: case WM_GETTEXTLENGTH:
    case WM_GETICON: case WM_GETFONT: case WM_GETDLGCODE: case WM_GETOBJECT: case WM_DRAWITEM:
    case WM_MEASUREITEM: case WM_PRINTCLIENT: case WM_CTLCOLORMSGBOX: case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX: case WM_CTLCOLORBTN: case WM_CTLCOLORDLG: case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC: case 0x0118 /* WM_SYSTIMER */: case WM_ENTERIDLE:
      return true;
    default:
      return false;
  }
}

void Log(bool posted, HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (Noise(message)) return;
  // A relaxed load is enough as long as one thread runs the hooks, because that thread is then the
  // sole writer of the counter.
  const std::uint32_t n = g_written.load(std::memory_order_relaxed);
  LoggedMessage& e = g_log[n % kLogSize];
  e.tick = GetTickCount();
  e.posted = posted;
  e.window = reinterpret_cast<std::uintptr_t>(window);
  e.message = message;
  e.wparam = wparam;
  e.lparam = static_cast<std::int64_t>(lparam);
  // Must come after the fields are filled in. The release pairs with the acquire in
  // CorvaneMessageLog, so a reader that sees the new total also sees the entry.
  g_written.store(n + 1, std::memory_order_release);
}

}  // namespace

extern "C" __declspec(dllexport) LRESULT CALLBACK CorvaneLogSent(int code, WPARAM wparam, LPARAM lparam) {
  if (code == HC_ACTION) {
    const auto* m = reinterpret_cast<const CWPSTRUCT*>(lparam);
    Log(false, m->hwnd, m->message, m->wParam, m->lParam);
  }
  // Passed on whether logged or not, so that other hooks in the chain still get the message.
  return CallNextHookEx(nullptr, code, wparam, lparam);
}

extern "C" __declspec(dllexport) LRESULT CALLBACK CorvaneLogPosted(int code, WPARAM wparam, LPARAM lparam) {
  // A message that is merely peeked at stays in the queue and comes by again; logging it at its
  // removal avoids a double entry.
  if (code == HC_ACTION && wparam == PM_REMOVE) {
    const auto* m = reinterpret_cast<const MSG*>(lparam);
    Log(true, m->hwnd, m->message, m->wParam, m->lParam);
  }
  return CallNextHookEx(nullptr, code, wparam, lparam);
}

extern "C" __declspec(dllexport) DWORD WINAPI CorvaneMessageLog(void* data) {
  auto* block = static_cast<MessageLogBlock*>(data);
  // Read once, so that the total, the count and the slots below all refer to the same moment.
  const std::uint32_t written = g_written.load(std::memory_order_acquire);
  const std::uint32_t count = std::min(written, kLogSize);
  block->total = written;
  block->count = count;
  // Starts at the oldest entry still held. With 1030 messages logged, count is 1024 and the copy
  // runs from message 6 in slot 6 to message 1029 in slot 5.
  for (std::uint32_t i = 0; i < count; ++i) block->entries[i] = g_log[(written - count + i) % kLogSize];
  return 0;
}

// Loading needs no setup: the log and its counter are static and start out as zero.
BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }
