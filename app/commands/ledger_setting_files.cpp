#include "ledger_setting_files.h"

#include <windows.h>

#include <string_view>

#include "ledger_setting.h"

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
    bytes.resize(read);
  }
  CloseHandle(file);
  return bytes;
}

std::string Ansi(std::wstring_view text) {
  if (text.empty()) return {};
  const int size = WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr,
                                       nullptr);
  std::string ansi(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
  if (size > 0) {
    WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), ansi.data(), size, nullptr, nullptr);
  }
  return ansi;
}

// The text of an INI file in the ANSI code page: as it is, or converted
// from UTF-8 or UTF-16 (little-endian) when a byte-order mark says so.
std::string AnsiText(std::string bytes) {
  constexpr std::string_view kUtf8 = "\xEF\xBB\xBF";
  constexpr std::string_view kUtf16 = "\xFF\xFE";
  if (std::string_view(bytes).starts_with(kUtf8)) {
    const std::string_view utf8 = std::string_view(bytes).substr(kUtf8.size());
    const int size = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(size > 0 ? size : 0), L'\0');
    if (size > 0) MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), size);
    return Ansi(wide);
  }
  if (std::string_view(bytes).starts_with(kUtf16)) {
    std::wstring wide((bytes.size() - kUtf16.size()) / 2, L'\0');
    for (std::size_t i = 0; i < wide.size(); ++i) {
      wide[i] = static_cast<wchar_t>(static_cast<unsigned char>(bytes[2 + 2 * i]) |
                                     static_cast<unsigned char>(bytes[3 + 2 * i]) << 8);
    }
    return Ansi(wide);
  }
  return bytes;
}

// The folder of Corvane.exe, with its trailing backslash.
std::wstring ProgramFolder() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return {};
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
  if (length == 0 || length >= size) return {};
  folder.resize(length);
  if (folder.back() != L'\\' && folder.back() != L'/') folder += L'\\';
  return folder + L"Corvane\\";
}

std::string IniText(const std::wstring& folder) {
  return folder.empty() ? std::string() : AnsiText(ReadSmallFile(folder + L"Corvane.ini"));
}

}  // namespace

std::optional<std::string> ReadLedgerSetting() {
  return LedgerSetting(IniText(ProgramFolder()), IniText(UserFolder()));
}

}  // namespace corvane::app
