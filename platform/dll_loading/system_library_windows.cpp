// Loading system DLLs from the system folder alone; see system_library.h.
#include "system_library.h"

#include <string>

namespace corvane {
namespace {

using SetDefaultDllDirectoriesFunction = BOOL(WINAPI*)(DWORD);

// kernel32 is loaded in every process, and always from the system folder.
HMODULE Kernel32() { return GetModuleHandleW(L"kernel32.dll"); }

// The LOAD_LIBRARY_SEARCH_ flags of LoadLibraryEx exist exactly where
// SetDefaultDllDirectories does (Windows 8 and later; Windows 7 and Vista
// with KB2533623), as Microsoft documents for telling them apart. Without
// them LoadLibraryEx refuses the flags.
bool SearchFlagsAvailable() {
  static const bool available = SystemFunction<SetDefaultDllDirectoriesFunction>(
                                    Kernel32(), "SetDefaultDllDirectories") != nullptr;
  return available;
}

}  // namespace

bool RestrictDllSearchToSystemFolder() {
  const auto restrict_search =
      SystemFunction<SetDefaultDllDirectoriesFunction>(Kernel32(), "SetDefaultDllDirectories");
  return restrict_search != nullptr && restrict_search(LOAD_LIBRARY_SEARCH_SYSTEM32);
}

HMODULE LoadSystemLibrary(const wchar_t* name) {
  if (!SearchFlagsAvailable()) return LoadSystemLibraryByPath(name);
  return LoadLibraryExW(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
}

HMODULE LoadSystemLibraryByPath(const wchar_t* name) {
  wchar_t folder[MAX_PATH];
  const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return nullptr;
  std::wstring path(folder, length);
  path += L'\\';
  path += name;
  // With a full path, LOAD_WITH_ALTERED_SEARCH_PATH makes the DLL's own
  // folder, the system folder, the first place searched for its dependencies
  // (instead of the program's folder).
  return LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

}  // namespace corvane
