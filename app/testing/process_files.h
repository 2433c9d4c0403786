// What the interruption tests watch and do: the files of a folder with their
// sizes, and every thread of a process stopped or let go on, so that a
// process can be caught while it writes. Windows only.
#pragma once

#include <windows.h>

#include <map>
#include <string>

namespace corvane::testing {

// The files of `folder` (not its folders) with their sizes in bytes.
std::map<std::string, unsigned long long> FilesIn(const std::string& folder);

// Stops (`suspend`) or lets go on every thread of the process `pid`.
void SuspendProcess(DWORD pid, bool suspend);

}  // namespace corvane::testing
