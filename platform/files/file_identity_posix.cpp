// File identity on POSIX systems: device and inode.
#include <sys/stat.h>

#include <string>

#include "file_identity.h"

namespace corvane {
namespace {

FileIdentity IdentityOf(const struct stat& st) {
  return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

}  // namespace

FileTarget TargetOf(std::string_view path) {
  struct stat st {};
  // stat() follows symbolic links: a link takes its file's identity, and a dangling one gives an
  // empty target.
  if (stat(std::string(path).c_str(), &st) != 0) return {};
  return {true, IdentityOf(st)};
}

FileTarget TargetOfDescriptor(int descriptor) {
  struct stat st {};
  // Unlike TargetOf(), which accepts folders and devices, this leaves is_file false for anything
  // but a regular file.
  if (fstat(descriptor, &st) != 0 || !S_ISREG(st.st_mode)) return {};
  return {true, IdentityOf(st)};
}

}  // namespace corvane
