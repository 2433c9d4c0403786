/*
 * Gives tests real files on disk through the ANSI Win32 functions. Constructing a TestFolder
 * clears and creates a folder, whose path the other members build on, and destroying it deletes
 * the tree. While a HeldFile holds a file, ReadBytes returns its "cannot open" text and WriteBytes
 * throws.
 */
#include "test_files.h"

#include <atomic>
#include <stdexcept>

namespace corvane::testing {
namespace {

// Empties the folder depth first, because RemoveDirectoryA removes only empty folders. A folder
// that does not exist is no error.
void RemoveTree(const std::string& folder) {
  WIN32_FIND_DATAA entry;
  HANDLE find = FindFirstFileA((folder + "\\*").c_str(), &entry);
  if (find != INVALID_HANDLE_VALUE) {
    do {
      const std::string name = entry.cFileName;
      // Following these two would recurse into the same folder or its parent; continue still runs
      // FindNextFileA.
      if (name == "." || name == "..") continue;
      const std::string path = folder + "\\" + name;
      if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        RemoveTree(path);
      } else {
        // DeleteFileA refuses read-only files.
        SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileA(path.c_str());
      }
    } while (FindNextFileA(find, &entry));
    FindClose(find);
  }
  RemoveDirectoryA(folder.c_str());
}

}  // namespace

TestFolder::TestFolder() {
  // The counter separates folders within one process, the process id those of programs running at
  // once.
  static std::atomic<int> serial{0};
  char temp[MAX_PATH + 1] = {};
  GetTempPathA(sizeof temp, temp);
  path_ = std::string(temp) + "corvane-commands-" + std::to_string(GetCurrentProcessId()) + "-" +
          std::to_string(++serial);
  // Process ids are reused, so an earlier run may have left a folder of this name, and creating it
  // would fail.
  RemoveTree(path_);
  if (!CreateDirectoryA(path_.c_str(), nullptr)) {
    throw std::runtime_error("cannot create " + path_);
  }
}

TestFolder::~TestFolder() { RemoveTree(path_); }

std::string TestFolder::Path(std::string_view name) const { return path_ + "\\" + std::string(name); }

std::string TestFolder::MakeFolder(std::string_view name) const {
  std::string path = Path(name);
  CreateDirectoryA(path.c_str(), nullptr);
  return path;
}

bool FileExists(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  // INVALID_FILE_ATTRIBUTES has all bits set, so it is ruled out before the folder bit is tested.
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::string ReadBytes(const std::string& path) {
  HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  // This text takes the place of the content, so a failed comparison shows the path.
  if (file == INVALID_HANDLE_VALUE) return "<cannot open " + path + ">";
  std::string bytes;
  char buffer[65536];
  DWORD got = 0;
  while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0) bytes.append(buffer, got);
  CloseHandle(file);
  return bytes;
}

void WriteBytes(const std::string& path, std::string_view bytes) {
  HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot write " + path);
  DWORD written = 0;
  WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(file);
}

bool HeldFile::Hold(const std::string& path) {
  // One object holds one file: the previous one is let go even if the new open fails.
  Release();
  handle_ = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                        FILE_ATTRIBUTE_NORMAL, nullptr);
  return handle_ != INVALID_HANDLE_VALUE;
}

void HeldFile::Release() {
  if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
  // Makes a repeated Release harmless, such as the destructor's after an explicit one.
  handle_ = INVALID_HANDLE_VALUE;
}

}  // namespace corvane::testing
