// Reading an input file of the complete command whole into memory.
#pragma once

#include <windows.h>

#include <string>

namespace corvane::app {

// Reads the file at `path` (UTF-16) byte for byte into `content`. Returns
// ERROR_SUCCESS, or the system's error code when the file cannot be opened
// or read in full (ERROR_NOT_ENOUGH_MEMORY when it does not fit in memory).
// Other programs may go on reading and writing the file meanwhile.
DWORD ReadWholeFile(const std::wstring& path, std::string& content);

}  // namespace corvane::app
