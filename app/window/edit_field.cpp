#include "edit_field.h"

#include <commctrl.h>

#include <algorithm>
#include <string>

#include "typing.h"

namespace corvane::app {
namespace {

constexpr UINT_PTR kSubclassId = 1;

struct Behaviour {
  bool integer_input;
  int max_bytes;
};

// The settings also hang on the field as a window property, where the
// functions below find them (the subclass passes them to EditProc).
constexpr char kBehaviourProperty[] = "CorvaneEditBehaviour";

Behaviour* BehaviourOf(HWND edit) { return static_cast<Behaviour*>(GetPropA(edit, kBehaviourProperty)); }

bool IsPrintable(wchar_t ch) { return ch >= 0x20 && ch != 0x7F; }

std::string ToAnsi(std::wstring_view text) {
  std::string bytes(text.size() * 2, '\0');
  bytes.resize(WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), bytes.data(),
                                   static_cast<int>(bytes.size()), nullptr, nullptr));
  return bytes;
}

// How many bytes may still enter the field in place of its selection.
std::size_t Room(HWND edit, int max_bytes) {
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(edit)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(edit, text.data(), static_cast<int>(text.size()))));
  DWORD start = 0, end = 0;
  SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  start = std::min<DWORD>(start, static_cast<DWORD>(text.size()));
  end = std::clamp<DWORD>(end, start, static_cast<DWORD>(text.size()));
  std::size_t kept = ToAnsi(text.substr(0, start)).size() + ToAnsi(text.substr(end)).size();
  return kept >= static_cast<std::size_t>(max_bytes) ? 0 : static_cast<std::size_t>(max_bytes) - kept;
}

std::string ClipboardText(HWND owner) {
  std::string text;
  if (!IsClipboardFormatAvailable(CF_TEXT) || !OpenClipboard(owner)) return text;
  if (HANDLE data = GetClipboardData(CF_TEXT)) {
    if (const char* bytes = static_cast<const char*>(GlobalLock(data))) {
      text = bytes;
      GlobalUnlock(data);
    }
  }
  CloseClipboard();
  return text;
}

// Pastes as much of the clipboard's first line as fits into the byte limit.
void Paste(HWND edit, int max_bytes) {
  std::string text = FitPaste(ClipboardText(edit), Room(edit, max_bytes));
  if (text.empty()) return;
  if (GetWindowLongW(edit, GWL_STYLE) & ES_UPPERCASE) {
    CharUpperBuffA(text.data(), static_cast<DWORD>(text.size()));
  }
  SendMessageA(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text.c_str()));
}

LRESULT CALLBACK EditProc(HWND edit, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR, DWORD_PTR data) {
  auto* behaviour = reinterpret_cast<Behaviour*>(data);
  switch (message) {
    case WM_CHAR: {
      auto ch = static_cast<wchar_t>(wparam);
      if (!AcceptsTypedChar(behaviour->integer_input, ch)) return 0;
      if (behaviour->max_bytes > 0 && IsPrintable(ch)) {
        std::string bytes = ToAnsi(std::wstring_view(&ch, 1));
        if (FitPaste(bytes, Room(edit, behaviour->max_bytes)).size() < bytes.size()) return 0;
      }
      break;
    }
    case WM_PASTE:
      if (behaviour->max_bytes > 0) {
        if (!(GetWindowLongW(edit, GWL_STYLE) & ES_READONLY)) Paste(edit, behaviour->max_bytes);
        return 0;
      }
      break;
    case WM_KEYDOWN:
      // Shift+Insert pastes through WM_PASTE, so that it meets the byte limit.
      if (wparam == VK_INSERT && GetKeyState(VK_SHIFT) < 0 && GetKeyState(VK_CONTROL) >= 0) {
        SendMessageW(edit, WM_PASTE, 0, 0);
        return 0;
      }
      break;
    case WM_NCDESTROY:
      RemoveWindowSubclass(edit, EditProc, kSubclassId);
      RemovePropA(edit, kBehaviourProperty);
      delete behaviour;
      break;
  }
  return DefSubclassProc(edit, message, wparam, lparam);
}

}  // namespace

void AttachEditBehaviour(HWND edit, bool integer_input, int max_bytes) {
  auto* behaviour = new Behaviour{integer_input, max_bytes};
  if (!SetWindowSubclass(edit, EditProc, kSubclassId, reinterpret_cast<DWORD_PTR>(behaviour))) {
    delete behaviour;
    return;
  }
  SetPropA(edit, kBehaviourProperty, behaviour);
}

void SetIntegerInput(HWND edit, bool integer_input) {
  if (Behaviour* behaviour = BehaviourOf(edit)) behaviour->integer_input = integer_input;
}

bool IntegerInput(HWND edit) {
  Behaviour* behaviour = BehaviourOf(edit);
  return behaviour && behaviour->integer_input;
}

}  // namespace corvane::app
