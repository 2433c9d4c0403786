#include "file_dialog_input.h"

#include <cstdio>
#include <vector>

#include "field_input.h"
#include "message_log.h"
#include "test_driver.h"

namespace corvane::testing {
namespace {

constexpr int kCmb13 = 0x47c;  // the file-name combo box
constexpr int kEdt1 = 0x480;   // the file-name edit of the old-style dialog

BOOL CALLBACK FindEdit(HWND window, LPARAM found) {
  if (ClassName(window) == "Edit") {
    *reinterpret_cast<HWND*>(found) = window;
    return FALSE;
  }
  return TRUE;
}

INPUT Key(wchar_t ch, bool up) {
  INPUT in{};
  in.type = INPUT_KEYBOARD;
  in.ki.wScan = ch;
  in.ki.dwFlags = KEYEVENTF_UNICODE | (up ? KEYEVENTF_KEYUP : 0);
  return in;
}

}  // namespace

HWND FileNameEdit(HWND dialog) {
  HWND field = GetDlgItem(dialog, kCmb13);
  if (field == nullptr) return GetDlgItem(dialog, kEdt1);
  if (ClassName(field) == "Edit") return field;
  HWND edit = nullptr;
  EnumChildWindows(field, FindEdit, reinterpret_cast<LPARAM>(&edit));
  return edit;
}

std::string ProposedName(HWND dialog) {
  HWND edit = FileNameEdit(dialog);
  return edit ? Text(edit) : std::string("<no file-name field>");
}

bool EnterFileName(HWND dialog, std::string_view path) {
  HWND edit = FileNameEdit(dialog);
  if (edit == nullptr) return false;
  if (!ClickToFocus(edit)) return false;
  // Select the old text with the keyboard, so that the selection is made
  // after the click has been handled and typing replaces it.
  PressKey(VK_END);
  PressKey(VK_HOME, {VK_SHIFT});
  PressKey(VK_DELETE);
  if (!WaitForText(edit, "")) return false;

  std::wstring wide(path.size() + 1, L'\0');
  wide.resize(static_cast<std::size_t>(MultiByteToWideChar(
      CP_ACP, 0, path.data(), static_cast<int>(path.size()), wide.data(), static_cast<int>(wide.size()))));
  std::vector<INPUT> inputs;
  for (wchar_t ch : wide) {
    inputs.push_back(Key(ch, false));
    inputs.push_back(Key(ch, true));
  }
  SendKeys(inputs);
  if (!WaitForText(edit, path)) return false;
  AcceptProposal(dialog);
  return true;
}

void AcceptProposal(HWND dialog) {
  // OK on an empty name does nothing: the command waits for the name, and
  // for the dialog's thread to be back in its message loop, the dialog
  // filled in and showing its folder. OK is given once: the program may be
  // slow, but a posted command is not lost, and a second one would be taken
  // by whatever comes next (the question whether to replace the file).
  WaitUntil([&] { return !ProposedName(dialog).empty(); });
  Sync(dialog);
  PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK)));
  // OK has been taken once the dialog is gone or hidden, or disabled under
  // a question of its own.
  if (!WaitUntil([dialog] { return !IsWindow(dialog) || !IsWindowVisible(dialog) || !IsWindowEnabled(dialog); })) {
    DWORD pid = 0;
    GetWindowThreadProcessId(dialog, &pid);
    std::fprintf(stderr, "file dialog did not take OK\n%s", DescribeWindows(pid).c_str());
  }
}

namespace {

struct DialogSearch {
  DWORD pid;
  bool found;
};

BOOL CALLBACK FindDialogWindow(HWND window, LPARAM data) {
  auto* search = reinterpret_cast<DialogSearch*>(data);
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  if (pid == search->pid && ClassName(window) == "#32770") search->found = true;
  return !search->found;
}

// Whether the program has taken the click on a command button: its window
// is disabled under a dialog, or a dialog window exists, shown or still
// being made (it is shown once it is filled in, which takes long on a
// loaded machine).
bool ClickTaken(DWORD pid, HWND window) {
  DialogSearch search{pid, false};
  EnumWindows(FindDialogWindow, reinterpret_cast<LPARAM>(&search));
  return search.found || !IsWindowEnabled(window);
}

}  // namespace

HWND ClickForFileDialog(DWORD pid, HWND button) {
  const HWND window = GetAncestor(button, GA_ROOT);
  for (int attempt = 0; attempt < 3; ++attempt) {
    ClickControl(button);
    // Another click while the program makes the dialog would land in the
    // dialog once it shows, on whatever lies under the button (its Cancel
    // button, say): the click is given again only when the program has
    // answered (Sync) and still shows no sign of having taken it.
    if (WaitUntil([&] { return ClickTaken(pid, window); }, 20'000) ||
        (Sync(window), WaitUntil([&] { return ClickTaken(pid, window); }, 20'000))) {
      return WaitForFileDialog(pid);
    }
    std::fprintf(stderr, "test driver: the click on the command button was not taken; clicking again\n");
  }
  return nullptr;
}

namespace {

// A message box that the file dialog itself shows (not the program's).
HWND OwnMessageOf(DWORD pid, HWND dialog) {
  for (HWND window : Dialogs(pid)) {
    if (window != dialog && GetWindow(window, GW_OWNER) == dialog) return window;
  }
  return nullptr;
}

}  // namespace

HWND NextFileDialog(DWORD pid, HWND previous) {
  if (WaitUntil([&] { return !IsWindow(previous) || !IsWindowVisible(previous); })) return WaitForFileDialog(pid);
  // The dialog stayed: say what it answered, if anything.
  if (HWND own = OwnMessageOf(pid, previous)) {
    std::fprintf(stderr, "file dialog answered OK with \"%s\"\n", ReadMessageBox(own).text.c_str());
  }
  std::fprintf(stderr, "%s", DescribeWindows(pid).c_str());
  return nullptr;
}

}  // namespace corvane::testing
