/*
 * Shows the message boxes of the commands; each call returns only once the user has closed the
 * box.
 */
#include "messages.h"

#include "gbk_text.h"
#include "message_caption.h"
#include "shown_text.h"
#include "system_error.h"

namespace corvane::app {

void ShowInformation(HWND window, TextId id, const std::string& caption) {
  MessageBoxW(window, Shown(id).c_str(), WideFromGbk(caption).c_str(), MB_OK | MB_ICONINFORMATION);
}

void ShowWarning(HWND window, const std::string& text) {
  MessageBoxGbk(window, text, MessageCaption(), MB_OK | MB_ICONWARNING);
}

void ShowFileWarning(HWND window, FileFailure failure, const std::wstring& path, DWORD error) {
  const std::wstring headline = Shown(FileWarningHeadline(failure));
  const std::wstring reason = SystemErrorText(error);
  // The parts are joined in UTF-16 rather than sent through MessageBoxGbk, so that a path with
  // characters missing from GBK is still shown correctly.
  const std::wstring text = FileWarningText<wchar_t>(headline, path, reason);
  MessageBoxW(window, text.c_str(), WideFromGbk(MessageCaption()).c_str(), MB_OK | MB_ICONWARNING);
}

}  // namespace corvane::app
