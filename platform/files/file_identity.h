// Which file a path or an open file is, as the file system tells it rather
// than as its name is spelled: two names are one file when the volume and
// the file's index on it agree (on POSIX systems: device and inode). So an
// 8.3 short name, another spelling of a folder ("." and "..", other case)
// and a hard link are all recognised as the file they name.
//
//   IsSameFile(TargetOf("C:\\Data\\bodies.txt"), TargetOf("C:\\DATA~1\\BODIES.TXT")) == true
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace corvane {

struct FileIdentity {
  std::uint64_t volume = 0;  // volume serial number (device)
  std::uint64_t index = 0;   // file index on the volume (inode)
  bool operator==(const FileIdentity&) const = default;
};

// What a path or an open stream is, as far as writing over it matters.
struct FileTarget {
  bool is_file = false;                  // something on disk, not a pipe, terminal or device
  std::optional<FileIdentity> identity;  // when the system tells which file
};

// The target that a path names: a file if something exists there.
FileTarget TargetOf(std::string_view path);

#ifdef _WIN32
// The target of an open handle (a HANDLE): a file if it is one on disk.
FileTarget TargetOfHandle(void* handle);
#else
// The target of an open descriptor: a file if it is a regular one.
FileTarget TargetOfDescriptor(int descriptor);
#endif

// Whether the two targets are known to be one file: both identified, alike.
bool IsSameFile(const FileTarget& a, const FileTarget& b);

// Whether the two targets may be one file: both are files, and they are the
// same one or one of them cannot be identified (a redirected standard
// stream under Wine, for one). The cautious answer for writing over a file.
bool MayBeSameFile(const FileTarget& a, const FileTarget& b);

}  // namespace corvane
