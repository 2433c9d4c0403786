#include "edit_field.h"

#include <commctrl.h>
#include <imm.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "characters.h"
#include "double_byte.h"
#include "gbk_text.h"
#include "typing.h"

namespace corvane::app {
namespace {

constexpr UINT_PTR kSubclassId = 1;

// The field's text is UTF-16 (its edit control is a Unicode window); the
// rules of typing.h count it in the GBK bytes that the engine takes,
// whatever the system's code page.
bool SystemLeadByte(unsigned char byte) { return IsDBCSLeadByteEx(kGbkCodePage, byte) != FALSE; }

struct Behaviour {
  bool integer_input;
  int max_bytes;
  bool upper_case;
  TypedChars typed{SystemLeadByte};
};

// The settings also hang on the field as a window property, where the
// functions below find them (the subclass passes them to EditProc).
constexpr char kBehaviourProperty[] = "CorvaneEditBehaviour";

Behaviour* BehaviourOf(HWND edit) { return static_cast<Behaviour*>(GetPropA(edit, kBehaviourProperty)); }

// The number of GBK bytes the field keeps when its selection is replaced.
// The edit control counts its selection in UTF-16 units.
std::size_t BytesBesideSelection(HWND edit) {
  DWORD start = 0, end = 0;
  if (IsWindowUnicode(edit)) {
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(edit)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(edit, text.data(), static_cast<int>(text.size()))));
    SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    start = std::min<DWORD>(start, static_cast<DWORD>(text.size()));
    end = std::clamp<DWORD>(end, start, static_cast<DWORD>(text.size()));
    return GbkFromWide(std::wstring_view(text).substr(0, start)).size() +
           GbkFromWide(std::wstring_view(text).substr(end)).size();
  }
  auto length = static_cast<DWORD>(GetWindowTextLengthA(edit));
  SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  start = std::min(start, length);
  end = std::clamp(end, start, length);
  return length - (end - start);
}

// How many bytes may still enter the field in place of its selection.
std::size_t Room(HWND edit, int max_bytes) {
  if (max_bytes <= 0) return SIZE_MAX;
  std::size_t kept = BytesBesideSelection(edit);
  return kept >= static_cast<std::size_t>(max_bytes) ? 0 : static_cast<std::size_t>(max_bytes) - kept;
}

// The whole character that a WM_CHAR or WM_IME_CHAR brings, in GBK bytes.
// A Unicode window gets one UTF-16 unit. An ANSI window gets WM_IME_CHAR with
// a double-byte character whole, its lead byte in the high byte, but WM_CHAR
// one byte at a time: while a lead byte waits for its trail byte, the
// character is the empty text.
std::string CharOf(HWND edit, Behaviour& behaviour, UINT message, WPARAM wparam) {
  if (IsWindowUnicode(edit)) {
    auto ch = static_cast<wchar_t>(wparam);
    return GbkFromWide(std::wstring_view(&ch, 1));
  }
  if (message == WM_CHAR) return behaviour.typed.Feed(static_cast<unsigned char>(wparam));
  if (BYTE lead = HIBYTE(LOWORD(wparam))) return {static_cast<char>(lead), static_cast<char>(LOBYTE(wparam))};
  return std::string(1, static_cast<char>(LOBYTE(wparam)));
}

// The text that the input method has finished composing, in GBK bytes.
std::string CompositionResult(HWND edit) {
  std::wstring text;
  if (HIMC context = ImmGetContext(edit)) {
    LONG size = ImmGetCompositionStringW(context, GCS_RESULTSTR, nullptr, 0);  // in bytes
    if (size > 0) {
      text.resize(static_cast<std::size_t>(size) / sizeof(wchar_t));
      size = ImmGetCompositionStringW(context, GCS_RESULTSTR, text.data(), static_cast<DWORD>(size));
      text.resize(static_cast<std::size_t>(std::max<LONG>(size, 0)) / sizeof(wchar_t));
    }
    ImmReleaseContext(edit, context);
  }
  return GbkFromWide(text);
}

// Puts text that the user entered in place of the selection, in upper case
// where the field asks for it.
void Enter(HWND edit, const Behaviour& behaviour, std::string text) {
  if (text.empty() || (GetWindowLongW(edit, GWL_STYLE) & ES_READONLY)) return;
  if (behaviour.upper_case) text = UpperCaseLetters(text);
  const std::wstring wide = WideFromGbk(text);
  SendMessageW(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(wide.c_str()));
}

// The clipboard's text in GBK bytes, from its Unicode form (which the
// system makes from any other text form that a program put there).
std::string ClipboardText(HWND owner) {
  std::wstring text;
  if (!IsClipboardFormatAvailable(CF_UNICODETEXT) || !OpenClipboard(owner)) return {};
  if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
    if (const wchar_t* chars = static_cast<const wchar_t*>(GlobalLock(data))) {
      text = chars;
      GlobalUnlock(data);
    }
  }
  CloseClipboard();
  return GbkFromWide(text);
}

// A typed character (WM_CHAR): a control character goes on to the field, a
// printable one only when it is accepted. A single byte goes on as typed (a
// letter in upper case where asked); a double-byte character is put in
// whole, so that the field never holds half of one.
LRESULT OnChar(HWND edit, Behaviour& behaviour, WPARAM wparam, LPARAM lparam) {
  std::string ch = CharOf(edit, behaviour, WM_CHAR, wparam);
  if (ch.empty() || !AcceptsTypedChar(ch, behaviour.integer_input, Room(edit, behaviour.max_bytes))) return 0;
  if (ch.size() == 2) {
    Enter(edit, behaviour, ch);
    return 0;
  }
  if (behaviour.upper_case && UpperCaseLetter(ch.front()) != ch.front()) {
    wparam = static_cast<BYTE>(UpperCaseLetter(ch.front()));
  }
  return DefSubclassProc(edit, WM_CHAR, wparam, lparam);
}

// Input method text bypasses WM_CHAR: a character of its result
// (WM_IME_CHAR) and its whole result string (WM_IME_COMPOSITION) meet the
// same rules as typing.
LRESULT OnImeChar(HWND edit, Behaviour& behaviour, WPARAM wparam, LPARAM lparam) {
  std::string ch = CharOf(edit, behaviour, WM_IME_CHAR, wparam);
  if (!IsPrintable(ch)) return DefSubclassProc(edit, WM_IME_CHAR, wparam, lparam);
  if (AcceptsTypedChar(ch, behaviour.integer_input, Room(edit, behaviour.max_bytes))) Enter(edit, behaviour, ch);
  return 0;
}

LRESULT OnImeComposition(HWND edit, Behaviour& behaviour, WPARAM wparam, LPARAM lparam) {
  constexpr LPARAM kResult = GCS_RESULTSTR | GCS_RESULTCLAUSE | GCS_RESULTREADSTR | GCS_RESULTREADCLAUSE;
  if (lparam & GCS_RESULTSTR) {
    Enter(edit, behaviour,
          FitTypedText(CompositionResult(edit), behaviour.integer_input, Room(edit, behaviour.max_bytes),
                       SystemLeadByte));
    // What else the message tells (the composition going on) still goes to the field.
    lparam &= ~kResult;
    if (lparam == 0) return 0;
  }
  return DefSubclassProc(edit, WM_IME_COMPOSITION, wparam, lparam);
}

// Pastes as much of the clipboard's first line as fits into the byte limit.
void OnPaste(HWND edit, const Behaviour& behaviour) {
  Enter(edit, behaviour, FitPaste(ClipboardText(edit), Room(edit, behaviour.max_bytes), SystemLeadByte));
}

LRESULT CALLBACK EditProc(HWND edit, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR, DWORD_PTR data) {
  auto* behaviour = reinterpret_cast<Behaviour*>(data);
  switch (message) {
    case WM_CHAR:
      return OnChar(edit, *behaviour, wparam, lparam);
    case WM_IME_CHAR:
      return OnImeChar(edit, *behaviour, wparam, lparam);
    case WM_IME_COMPOSITION:
      return OnImeComposition(edit, *behaviour, wparam, lparam);
    case WM_PASTE:
      if (behaviour->max_bytes > 0 || behaviour->upper_case) {
        OnPaste(edit, *behaviour);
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

void AttachEditBehaviour(HWND edit, bool integer_input, int max_bytes, bool upper_case) {
  auto* behaviour = new Behaviour{integer_input, max_bytes, upper_case};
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
