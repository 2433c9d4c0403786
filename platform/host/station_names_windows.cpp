#include <windows.h>
#include <lmcons.h>

#include "station_names.h"
#include "text_encoding.h"

namespace corvane {
namespace {

// A UTF-16 name in UTF-8, as the ledger records it.
std::string Utf8Name(const wchar_t* name, DWORD size) {
  return size == 0 ? "unknown" : Utf8FromWide(std::wstring_view(name, size));
}

}  // namespace

std::string HostName() {
  wchar_t name[MAX_COMPUTERNAME_LENGTH + 1] = {};
  DWORD size = MAX_COMPUTERNAME_LENGTH + 1;
  return GetComputerNameW(name, &size) ? Utf8Name(name, size) : "unknown";
}

// GetUserNameW is in advapi32.dll, a KnownDLL.
std::string LoginName() {
  wchar_t name[UNLEN + 1] = {};
  DWORD size = UNLEN + 1;
  // The size includes the terminating zero.
  return GetUserNameW(name, &size) && size > 0 ? Utf8Name(name, size - 1) : "unknown";
}

}  // namespace corvane
