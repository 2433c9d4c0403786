/*
 * Turns UTF-8 ledger paths into filesystem paths and SQLite URIs, and gives a ledger's -shm file
 * back its write permission before a read-write open.
 */
#include "sqlite_files.h"

#include <system_error>

namespace corvane::ledger {

namespace fs = std::filesystem;

fs::path FsPath(const std::string& utf8) {
  return fs::path(std::u8string(reinterpret_cast<const char8_t*>(utf8.data()), utf8.size()));
}

std::string FileUri(const std::string& utf8) {
  std::string path;
  for (const char c : utf8) {
    if (c == '\\') {
      path += '/';
    } else if (c == '%' || c == '?' || c == '#') {
      // A bare '?' would start the URI's query, to which the caller adds its own; it becomes %3F.
      constexpr char kHex[] = "0123456789ABCDEF";
      path += '%';
      path += kHex[(static_cast<unsigned char>(c) >> 4) & 0xF];
      path += kHex[static_cast<unsigned char>(c) & 0xF];
    } else {
      path += c;
    }
  }
  const bool drive = path.size() >= 2 && path[1] == ':';
  if (drive) return "file:///" + path;
  if (path.starts_with("/")) return "file://" + path;
  return "file:" + path;
}

void RestoreSharedMemoryWriting(const std::string& utf8) {
  std::error_code error;
  const fs::perms ledger = fs::status(FsPath(utf8), error).permissions();
  if (error) return;
  const fs::path shm = FsPath(utf8 + "-shm");
  const fs::file_status status = fs::status(shm, error);
  if (error || status.type() != fs::file_type::regular) return;
  constexpr fs::perms kWrite = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
  if ((ledger & fs::perms::owner_write) == fs::perms::none) return;
  if ((status.permissions() & fs::perms::owner_write) != fs::perms::none) return;
  // Adds only write bits that the ledger itself has: with a ledger of 0664, a -shm of 0444 becomes
  // 0664. A failure is ignored here.
  fs::permissions(shm, ledger & kWrite, fs::perm_options::add, error);
}

}  // namespace corvane::ledger
