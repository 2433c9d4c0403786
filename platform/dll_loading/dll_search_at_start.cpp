// Linked into each program (Corvane.exe, corvane-cli.exe): restricts the DLL
// search of the process to the system folder before any code of the program
// runs, so that no DLL that the program, the C++ run-time or a system
// component loads later by name can come from the program's folder or the
// current folder (see system_library.h).
//
// The hook is a TLS callback. The loader calls the TLS callbacks of a program
// once the DLLs it imports are loaded and initialised, and before its entry
// point: before the C run-time's start-up, before every static initialiser
// of the program, of the static libstdc++ and of winpthread, and before
// main or WinMain. The imports themselves are KnownDLLs, which the loader
// always takes from the system folder (comctl32 version 6 comes from the
// side-by-side store through the manifest). Neither the linker nor the
// manifest offers a setting for it on Windows 7: the DependentLoadFlags of
// the load configuration cover a module's own imports only, and only from
// Windows 10 1607 on.
//
// MinGW-w64's TLS directory (tlssup) calls the callbacks that lie between
// its markers in the sections .CRT$XLA and .CRT$XLZ, which the linker keeps
// and sorts by name; the run-time's own callbacks (thread-local variables,
// thread-key destructors) load no DLL.
#include <windows.h>

#include "system_library.h"

namespace {

void NTAPI RestrictDllSearchAtStart(PVOID, DWORD reason, PVOID) {
  if (reason == DLL_PROCESS_ATTACH) corvane::RestrictDllSearchToSystemFolder();
}

}  // namespace

// A name with external linkage, so that the definition is emitted as it is.
extern "C" {
extern const PIMAGE_TLS_CALLBACK corvane_restrict_dll_search_at_start;
__attribute__((section(".CRT$XLB"), used)) const PIMAGE_TLS_CALLBACK corvane_restrict_dll_search_at_start =
    RestrictDllSearchAtStart;
}
