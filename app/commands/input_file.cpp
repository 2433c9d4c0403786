/*
 * Reads a file in 64 KiB pieces until a read returns nothing. Failures come back as system error
 * codes, with the content left empty.
 */
#include "input_file.h"

#include <algorithm>
#include <new>

namespace corvane::app {
namespace {

// Closes the handle on every return path. A copy would close it a second time.
struct Handle {
  HANDLE h;
  ~Handle() {
    if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
  }
};

}  // namespace

DWORD ReadWholeFile(const std::wstring& path, std::string& content) {
  content.clear();
  Handle file{CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)};
  if (file.h == INVALID_HANDLE_VALUE) return GetLastError();
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(file.h, &size)) return GetLastError();
  // Checked before the cast below, which could cut off a large size where size_t has 32 bits.
  if (static_cast<unsigned long long>(size.QuadPart) >= content.max_size()) {
    return ERROR_NOT_ENOUGH_MEMORY;
  }
  try {
    content.reserve(static_cast<std::size_t>(size.QuadPart));
    // Read to the end rather than to the size seen at the start: another
    // program may still be writing the file.
    char buffer[1 << 16];
    for (;;) {
      DWORD got = 0;
      if (!ReadFile(file.h, buffer, sizeof buffer, &got, nullptr)) {
        const DWORD error = GetLastError();
        content.clear();
        return error;
      }
      if (got == 0) break;
      content.append(buffer, got);
    }
  } catch (const std::bad_alloc&) {
    content.clear();
    // Clearing alone would keep the memory already reserved.
    content.shrink_to_fit();
    return ERROR_NOT_ENOUGH_MEMORY;
  }
  return ERROR_SUCCESS;
}

}  // namespace corvane::app
