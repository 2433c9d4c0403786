// Staged files on Windows: "~corvane-….tmp" in the path's folder, marked
// for deletion on close until Commit(), which clears the mark, flushes the
// file and puts it in the path's place with ReplaceFile (an existing file:
// its attributes, security and short name stay) or MoveFileEx. Paths are
// ANSI code page text.
#include <windows.h>

#include <atomic>
#include <cstdio>
#include <utility>
#include <vector>

#include "staged_file.h"
#include "temporary_files.h"

namespace corvane {
namespace {

constexpr DWORD kPiece = 1u << 24;

std::string FullPath(const std::string& path) {
  std::vector<char> full(MAX_PATH + 1);
  for (;;) {
    const DWORD n = GetFullPathNameA(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    if (n == 0) return path;
    if (n < full.size()) return std::string(full.data(), n);
    full.resize(n + 1);
  }
}

std::string FolderOf(const std::string& full_path) {
  const std::size_t slash = full_path.find_last_of("\\/");
  return slash == std::string::npos ? std::string(".") : full_path.substr(0, slash);
}

// The file that a symbolic link finally names, so that the link stays a
// link and its file is replaced; other paths as they are.
std::string FinalPath(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) return path;
  const HANDLE file = CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return path;
  char final_path[MAX_PATH * 4];
  const DWORD n = GetFinalPathNameByHandleA(file, final_path, sizeof final_path, FILE_NAME_NORMALIZED);
  CloseHandle(file);
  if (n == 0 || n >= sizeof final_path) return path;
  std::string resolved(final_path, n);
  if (resolved.rfind("\\\\?\\UNC\\", 0) == 0) return "\\\\" + resolved.substr(8);
  if (resolved.rfind("\\\\?\\", 0) == 0) return resolved.substr(4);
  return resolved;
}

// A fresh name in `folder`.
std::string TemporaryName(const std::string& folder) {
  static std::atomic<unsigned> serial{0};
  char name[64];
  std::snprintf(name, sizeof name, "\\~corvane-%lx-%lx-%x.tmp", GetCurrentProcessId(), GetTickCount(), ++serial);
  return folder + name;
}

bool MarkForDeletion(HANDLE file, bool deleted) {
  FILE_DISPOSITION_INFO disposition{};
  disposition.DeleteFile = deleted ? TRUE : FALSE;
  return SetFileInformationByHandle(file, FileDispositionInfo, &disposition, sizeof disposition) != 0;
}

}  // namespace

StagedFile::StagedFile(StagedFile&& other) noexcept
    : handle_(std::exchange(other.handle_, INVALID_HANDLE_VALUE)),
      existed_(other.existed_),
      marked_(std::exchange(other.marked_, false)),
      target_(std::move(other.target_)),
      temporary_(std::exchange(other.temporary_, {})),
      watch_(std::exchange(other.watch_, -1)),
      direct_(other.direct_),
      failed_beside_(other.failed_beside_) {}

StagedFile::~StagedFile() { Discard(); }

void StagedFile::Discard() {
  if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
  handle_ = INVALID_HANDLE_VALUE;
  marked_ = false;
  if (!temporary_.empty()) DeleteFileA(temporary_.c_str());
  temporary_.clear();
  ForgetTemporaryFile(std::exchange(watch_, -1));
}

SystemError StagedFile::Open(std::string_view path, Fallback fallback) {
  Discard();
  direct_ = failed_beside_ = false;
  target_ = FinalPath(FullPath(std::string(path)));

  // Refused wherever writing the file itself would be: a read-only or a
  // locked file, a folder. The read-only attribute is checked by hand too,
  // because a process with root rights under Wine would write it anyway.
  const HANDLE probe = CreateFileA(target_.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                   OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  const DWORD probe_error = GetLastError();
  existed_ = probe != INVALID_HANDLE_VALUE;
  if (!existed_ && probe_error != ERROR_FILE_NOT_FOUND) return probe_error;
  if (existed_ && GetFileType(probe) != FILE_TYPE_DISK) {
    // A device (NUL, a port) takes the bytes as they come.
    handle_ = probe;
    direct_ = true;
    return ERROR_SUCCESS;
  }
  if (existed_) {
    CloseHandle(probe);
    const DWORD attributes = GetFileAttributesA(target_.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) return ERROR_ACCESS_DENIED;
  }

  const std::string folder = FolderOf(target_);
  DWORD error = ERROR_SUCCESS;
  for (int attempt = 0; attempt < 100; ++attempt) {
    temporary_ = TemporaryName(folder);
    watch_ = WatchTemporaryFile(temporary_.c_str());
    // Others may read it and delete it (an interrupt handler deletes it
    // while it is open); nobody else writes it.
    handle_ = CreateFileA(temporary_.c_str(), GENERIC_WRITE | DELETE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                          CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle_ != INVALID_HANDLE_VALUE) break;
    error = GetLastError();
    ForgetTemporaryFile(std::exchange(watch_, -1));
    temporary_.clear();
    if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) break;
  }
  if (handle_ == INVALID_HANDLE_VALUE) {
    // The folder lets no new file be made (the right to write this file
    // alone): where the caller allows it, the bytes go straight into it.
    const bool refused = existed_ && error == ERROR_ACCESS_DENIED;
    if (refused && fallback == Fallback::WriteInPlace) {
      // OPEN_EXISTING and then SetEndOfFile rather than CREATE_ALWAYS: a
      // hidden or system file keeps its attributes instead of refusing.
      handle_ = CreateFileA(target_.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
      if (handle_ == INVALID_HANDLE_VALUE) return GetLastError();
      direct_ = true;
      if (!SetEndOfFile(handle_)) {
        const DWORD truncate_error = GetLastError();
        Discard();
        return truncate_error;
      }
      return ERROR_SUCCESS;
    }
    failed_beside_ = refused;
    return error;
  }
  // Until Commit(), closing the file deletes it, also when the process is
  // killed. A system without the mark has the interrupt handlers alone.
  marked_ = MarkForDeletion(handle_, true);
  return ERROR_SUCCESS;
}

SystemError StagedFile::Write(std::string_view bytes) {
  if (handle_ == INVALID_HANDLE_VALUE) return ERROR_INVALID_HANDLE;
  while (!bytes.empty()) {
    const DWORD piece = bytes.size() < kPiece ? static_cast<DWORD>(bytes.size()) : kPiece;
    DWORD written = 0;
    if (!WriteFile(handle_, bytes.data(), piece, &written, nullptr)) return GetLastError();
    if (written == 0) return ERROR_DISK_FULL;  // no progress: the medium takes no more
    bytes.remove_prefix(written);
  }
  return ERROR_SUCCESS;
}

SystemError StagedFile::Rewrite(std::string_view bytes) {
  if (handle_ == INVALID_HANDLE_VALUE || !direct_) return ERROR_INVALID_HANDLE;
  if (SetFilePointer(handle_, 0, nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER || !SetEndOfFile(handle_)) {
    return GetLastError();
  }
  return Write(bytes);
}

// Windows sets no space aside ahead (staged_file.h).
void StagedFile::Reserve(std::uint64_t) {}

SystemError StagedFile::Commit() {
  if (handle_ == INVALID_HANDLE_VALUE) return ERROR_INVALID_HANDLE;
  if (direct_) {
    const HANDLE file = std::exchange(handle_, INVALID_HANDLE_VALUE);
    return CloseHandle(file) ? ERROR_SUCCESS : GetLastError();
  }
  // Every byte reaches the disk before the file takes the path's place.
  if (!FlushFileBuffers(handle_)) return GetLastError();
  // Still marked, the file would vanish when it is closed.
  if (marked_ && !MarkForDeletion(handle_, false)) return GetLastError();
  marked_ = false;
  if (!CloseHandle(std::exchange(handle_, INVALID_HANDLE_VALUE))) return GetLastError();

  DWORD error = ERROR_SUCCESS;
  if (existed_ && ReplaceFileA(target_.c_str(), temporary_.c_str(), nullptr,
                               REPLACEFILE_IGNORE_MERGE_ERRORS | REPLACEFILE_IGNORE_ACL_ERRORS, nullptr, nullptr)) {
    temporary_.clear();
  } else {
    error = existed_ ? GetLastError() : ERROR_SUCCESS;
    // ReplaceFile cannot be used (the file went away meanwhile, a file
    // system without it, or it failed having moved the old file aside):
    // the new file, which is complete, is moved over the path instead.
    if (GetFileAttributesA(temporary_.c_str()) != INVALID_FILE_ATTRIBUTES &&
        MoveFileExA(temporary_.c_str(), target_.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      temporary_.clear();
      error = ERROR_SUCCESS;
    } else if (error == ERROR_SUCCESS) {
      error = GetLastError();
    }
  }
  if (error != ERROR_SUCCESS && GetFileAttributesA(target_.c_str()) == INVALID_FILE_ATTRIBUTES) {
    // The old file is gone and the new one could not take its name: the
    // new one, whole, is all there is, and stays.
    temporary_.clear();
  }
  ForgetTemporaryFile(std::exchange(watch_, -1));
  if (!temporary_.empty()) DeleteFileA(temporary_.c_str());
  temporary_.clear();
  return error;
}

}  // namespace corvane
