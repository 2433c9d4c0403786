// An output file of the commands: opened in create-or-truncate mode without
// locking out other readers or writers, written byte for byte.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace corvane::app {

class OutputFile {
 public:
  OutputFile() = default;
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Creates the file at `path` (UTF-16), or empties it if it exists. On failure the
  // file is left as it was and error() tells why.
  bool Open(const std::wstring& path);

  // Writes all of `bytes`. On failure error() tells why.
  bool Write(std::string_view bytes);

  // Empties the open file again and writes `bytes` from its start: puts
  // back what a failed write replaced. On failure error() tells why.
  bool Rewrite(std::string_view bytes);

  // Closes the file; true when it was open and closed cleanly.
  bool Close();

  DWORD error() const { return error_; }

 private:
  HANDLE handle_ = INVALID_HANDLE_VALUE;
  DWORD error_ = ERROR_SUCCESS;
};

}  // namespace corvane::app
