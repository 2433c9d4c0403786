// 通用对话框1, the file dialog component of the main window: the system's
// file-open and file-save dialogs with the window's filter, default
// extension and options, remembering the last confirmed path for the next
// time either dialog is shown. Paths are UTF-16, so that a folder or file
// whose name the system's ANSI code page cannot hold works too.
#pragma once

#include <windows.h>

#include <string>

namespace corvane::app {

class FileDialog {
 public:
  enum class Kind { Open = 0, Save = 1 };

  // Shows the dialog of kind `kind`, owned by `owner`, proposing the last
  // confirmed path. True when the user confirmed a file, whose full path is
  // then file_name(); false on cancel, leaving file_name() as it was.
  bool Show(HWND owner, Kind kind);

  const std::wstring& file_name() const { return file_name_; }

 private:
  std::wstring file_name_;
};

// The one file dialog component that both commands use.
FileDialog& 通用对话框1();

}  // namespace corvane::app
