// System DLLs that the programs do not import by name are loaded from the
// system folder alone. Windows looks for a DLL named without a path in the
// program's own folder first (and in the current folder), so a UxTheme.dll or
// bcrypt.dll that someone put beside Corvane.exe in a download folder would
// otherwise run inside the program. Only the KnownDLLs of every Windows from
// 7 on are imported by name; they always come from the system folder.
//
//   HMODULE uxtheme = LoadSystemLibrary(L"uxtheme.dll");
//   auto set_theme = SystemFunction<decltype(&SetWindowTheme)>(uxtheme, "SetWindowTheme");
//
// Windows only.
#pragma once

#include <windows.h>

namespace corvane {

// Makes the system folder the only folder searched for every DLL that the
// process loads from now on by a name without a path, whoever loads it (the
// program, the common controls, the shell, an input method):
// SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32). Windows 7 and Vista
// have the function only with update KB2533623; it is looked up at run time.
// Returns whether the search was restricted. Safe to call from a TLS
// callback: it loads nothing.
bool RestrictDllSearchToSystemFolder();

// Loads the system DLL `name` (a file name without a path, such as
// L"uxtheme.dll") from the system folder, and its dependencies from there
// too. Returns nullptr when it is not there (GetLastError tells why).
HMODULE LoadSystemLibrary(const wchar_t* name);

// The way LoadSystemLibrary takes on a system without the
// LOAD_LIBRARY_SEARCH_ flags (Windows 7 without KB2533623): the full path in
// the system folder. Callers use LoadSystemLibrary; this one is for its tests.
HMODULE LoadSystemLibraryByPath(const wchar_t* name);

// The function `name` of `module`, as a pointer of type F; nullptr when the
// module is null or lacks the function.
template <typename F>
F SystemFunction(HMODULE module, const char* name) {
  if (module == nullptr) return nullptr;
  return reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

}  // namespace corvane
