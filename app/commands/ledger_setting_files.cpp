/*
 * Reads Corvane.ini from the program's folder and from the user's application data folder, brings
 * both to UTF-8 and passes them to LedgerSetting as the machine and user texts. Nothing is cached,
 * so an edited file counts at the next call. A file that is missing, unreadable, empty or too
 * large gives an empty text.
 */
#include "ledger_setting_files.h"

#include <windows.h>

#include <string_view>

#include "ini_text.h"
#include "ledger_setting.h"
#include "text_encoding.h"

namespace corvane::app {
namespace {

constexpr DWORD kMostBytes = 1 << 20;  // an INI file is small; more is no setting

// The bytes of a file, or empty when it cannot be read.
std::string ReadSmallFile(const std::wstring& path) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return {};
  std::string bytes;
  LARGE_INTEGER size{};
  if (GetFileSizeEx(file, &size) && size.QuadPart > 0 && size.QuadPart <= kMostBytes) {
    bytes.resize(static_cast<std::size_t>(size.QuadPart));
    DWORD read = 0;
    if (!ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr)) read = 0;
    // Cuts the string to what was really read; after a failed read that is nothing.
    bytes.resize(read);
  }
  CloseHandle(file);
  return bytes;
}

// The system's ANSI code page, for a file saved in it.
std::string Utf8FromAnsiBytes(std::string_view bytes) {
  if (bytes.empty()) return {};
  const int length = static_cast<int>(bytes.size());
  const int size = MultiByteToWideChar(CP_ACP, 0, bytes.data(), length, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(size > 0 ? size : 0), L'\0');
  if (size > 0) MultiByteToWideChar(CP_ACP, 0, bytes.data(), length, wide.data(), size);
  return Utf8FromWide(wide);
}

// The folder of Corvane.exe, with its trailing backslash.
std::wstring ProgramFolder() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return {};
    // A path that does not fit is cut off and the returned length equals the buffer size, so only
    // a smaller length proves it whole. Otherwise the buffer doubles, from 260 to 520 and so on.
    if (length < path.size()) {
      path.resize(length);
      break;
    }
    path.resize(path.size() * 2);
  }
  const std::size_t slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash + 1);
}

// %APPDATA%\Corvane\, or empty when APPDATA is not set.
std::wstring UserFolder() {
  const DWORD size = GetEnvironmentVariableW(L"APPDATA", nullptr, 0);
  if (size == 0) return {};
  std::wstring folder(size, L'\0');
  const DWORD length = GetEnvironmentVariableW(L"APPDATA", folder.data(), size);
  // The first call counted the terminating zero, this one does not, so a length of at least size
  // means the variable grew in between. Stopping at 0 also keeps back() off an empty string.
  if (length == 0 || length >= size) return {};
  folder.resize(length);
  if (folder.back() != L'\\' && folder.back() != L'/') folder += L'\\';
  return folder + L"Corvane\\";
}

std::string IniText(const std::wstring& folder) {
  // Without the check for an empty folder, the bare file name would be looked up in the current
  // directory.
  return folder.empty() ? std::string() : IniTextInUtf8(ReadSmallFile(folder + L"Corvane.ini"), Utf8FromAnsiBytes);
}

}  // namespace

IniTexts ReadIniTexts() { return {IniText(ProgramFolder()), IniText(UserFolder())}; }

std::optional<std::string> ReadLedgerSetting() {
  const IniTexts ini = ReadIniTexts();
  return LedgerSetting(ini.machine, ini.user);
}

}  // namespace corvane::app
