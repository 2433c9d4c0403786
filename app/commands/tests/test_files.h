// Files for the end-to-end tests: a scratch folder per test, reading and
// writing whole files byte for byte, and holding a file open the way
// another program that locks it does. ANSI paths throughout.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace corvane::testing {

// A fresh folder in the temporary folder, removed with its files at the end.
class TestFolder {
 public:
  TestFolder();
  ~TestFolder();
  TestFolder(const TestFolder&) = delete;
  TestFolder& operator=(const TestFolder&) = delete;

  const std::string& path() const { return path_; }
  // The full path of `name` in the folder.
  std::string Path(std::string_view name) const;
  // Creates the subfolder `name` and returns its full path.
  std::string MakeFolder(std::string_view name) const;

 private:
  std::string path_;
};

bool FileExists(const std::string& path);
std::string ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, std::string_view bytes);

// A file held open with no sharing at all, so that no other program can
// open it while it is held.
class HeldFile {
 public:
  HeldFile() = default;
  ~HeldFile() { Release(); }
  HeldFile(const HeldFile&) = delete;
  HeldFile& operator=(const HeldFile&) = delete;

  bool Hold(const std::string& path);
  void Release();

 private:
  HANDLE handle_ = INVALID_HANDLE_VALUE;
};

}  // namespace corvane::testing
