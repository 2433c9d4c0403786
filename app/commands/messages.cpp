#include "messages.h"

#include "message_caption.h"
#include "system_error.h"

namespace corvane::app {

void ShowInformation(HWND window, const char* text, const char* caption) {
  MessageBoxA(window, text, caption, MB_OK | MB_ICONINFORMATION);
}

void ShowWarning(HWND window, const std::string& text) {
  MessageBoxA(window, text.c_str(), MessageCaption().c_str(), MB_OK | MB_ICONWARNING);
}

void ShowFileWarning(HWND window, FileFailure failure, const std::string& path, DWORD error) {
  const std::string text = FileWarningText(failure, path, SystemErrorText(error));
  MessageBoxA(window, text.c_str(), MessageCaption().c_str(), MB_OK | MB_ICONWARNING);
}

}  // namespace corvane::app
