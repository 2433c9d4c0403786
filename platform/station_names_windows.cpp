#include <windows.h>
#include <lmcons.h>

#include "station_names.h"

namespace corvane {
namespace {

// A UTF-16 name in the ANSI code page, as the programs' texts are.
std::string Ansi(const wchar_t* name) {
  const int size = WideCharToMultiByte(CP_ACP, 0, name, -1, nullptr, 0, nullptr, nullptr);
  if (size <= 1) return "unknown";
  std::string text(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_ACP, 0, name, -1, text.data(), size, nullptr, nullptr);
  text.resize(static_cast<std::size_t>(size - 1));
  return text;
}

}  // namespace

std::string HostName() {
  wchar_t name[MAX_COMPUTERNAME_LENGTH + 1] = {};
  DWORD size = MAX_COMPUTERNAME_LENGTH + 1;
  return GetComputerNameW(name, &size) ? Ansi(name) : "unknown";
}

// GetUserNameW is in advapi32.dll, a KnownDLL.
std::string LoginName() {
  wchar_t name[UNLEN + 1] = {};
  DWORD size = UNLEN + 1;
  return GetUserNameW(name, &size) ? Ansi(name) : "unknown";
}

}  // namespace corvane
