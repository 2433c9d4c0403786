#include "file_dialog.h"

#include <commdlg.h>

#include <vector>

#include "dialog_settings.h"
#include "gbk_text.h"
#include "shown_text.h"

namespace corvane::app {
namespace {

// The component's stored settings; the filter's description is in the
// window's language.
constexpr const char* kDefaultExtension = "*.txt";
constexpr DWORD kOptions = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_OVERWRITEPROMPT |
                           OFN_HIDEREADONLY;

// "Existing file only" concerns the file to open; a save dialog that
// insisted on it could not name a new file.
DWORD OptionsFor(FileDialog::Kind kind) {
  return OFN_EXPLORER |
         (kind == FileDialog::Kind::Save ? kOptions & ~OFN_FILEMUSTEXIST : kOptions);
}

// Room for the longest path the dialogs return.
constexpr std::size_t kPathRoom = 32768;

// Shows the system dialog proposing `initial`; on confirmation sets `chosen`.
bool RunDialog(HWND owner, FileDialog::Kind kind, const std::wstring& initial, std::wstring& chosen) {
  const std::wstring filter = WideFrom(CodePageOf(CurrentLanguage()), FilterList(TableText(TextId::TextFilesFilter)));
  static const std::wstring extension = WideFromGbk(DefaultExtension(kDefaultExtension));
  std::vector<wchar_t> path(kPathRoom, L'\0');
  initial.copy(path.data(), path.size() - 1);

  OPENFILENAMEW ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = owner;
  ofn.lpstrFilter = filter.c_str();
  ofn.nFilterIndex = 1;
  ofn.lpstrFile = path.data();
  ofn.nMaxFile = static_cast<DWORD>(path.size());
  ofn.lpstrDefExt = extension.empty() ? nullptr : extension.c_str();
  ofn.Flags = OptionsFor(kind);

  const BOOL confirmed =
      kind == FileDialog::Kind::Open ? GetOpenFileNameW(&ofn) : GetSaveFileNameW(&ofn);
  if (confirmed) chosen = path.data();
  return confirmed != 0;
}

}  // namespace

bool FileDialog::Show(HWND owner, Kind kind) {
  std::wstring chosen;
  bool confirmed = RunDialog(owner, kind, file_name_, chosen);
  // A remembered name that the dialog refuses to show must not lock the
  // user out of the command: show the dialog once more without it.
  if (!confirmed && !file_name_.empty() && CommDlgExtendedError() == FNERR_INVALIDFILENAME) {
    confirmed = RunDialog(owner, kind, std::wstring(), chosen);
  }
  if (confirmed) file_name_ = chosen;
  return confirmed;
}

FileDialog& 通用对话框1() {
  static FileDialog dialog;
  return dialog;
}

}  // namespace corvane::app
