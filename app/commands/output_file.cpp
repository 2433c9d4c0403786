#include "output_file.h"

#include <algorithm>

namespace corvane::app {

OutputFile::~OutputFile() { Close(); }

bool OutputFile::Open(const std::wstring& path) {
  Close();
  // A file marked read-only is refused, as the system does for any program;
  // checked here too because a process with root rights under Wine would
  // otherwise overwrite it.
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) &&
      !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    error_ = ERROR_ACCESS_DENIED;
    return false;
  }
  // OPEN_ALWAYS and then SetEndOfFile, rather than CREATE_ALWAYS: the same
  // create-or-truncate, but an existing hidden or system file keeps its
  // attributes instead of refusing to open.
  handle_ = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                        OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle_ == INVALID_HANDLE_VALUE) {
    error_ = GetLastError();
    return false;
  }
  if (!SetEndOfFile(handle_)) {
    error_ = GetLastError();
    CloseHandle(handle_);
    handle_ = INVALID_HANDLE_VALUE;
    return false;
  }
  error_ = ERROR_SUCCESS;
  return true;
}

bool OutputFile::Write(std::string_view bytes) {
  if (handle_ == INVALID_HANDLE_VALUE) {
    error_ = ERROR_INVALID_HANDLE;
    return false;
  }
  while (!bytes.empty()) {
    const DWORD piece = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 24));
    DWORD written = 0;
    if (!WriteFile(handle_, bytes.data(), piece, &written, nullptr)) {
      error_ = GetLastError();
      return false;
    }
    if (written == 0) {  // no progress: the medium takes no more bytes
      error_ = ERROR_DISK_FULL;
      return false;
    }
    bytes.remove_prefix(written);
  }
  return true;
}

bool OutputFile::Rewrite(std::string_view bytes) {
  if (handle_ == INVALID_HANDLE_VALUE) {
    error_ = ERROR_INVALID_HANDLE;
    return false;
  }
  if (SetFilePointer(handle_, 0, nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER || !SetEndOfFile(handle_)) {
    error_ = GetLastError();
    return false;
  }
  return Write(bytes);
}

bool OutputFile::Close() {
  if (handle_ == INVALID_HANDLE_VALUE) return false;
  const bool closed = CloseHandle(handle_) != 0;
  if (!closed) error_ = GetLastError();
  handle_ = INVALID_HANDLE_VALUE;
  return closed;
}

}  // namespace corvane::app
