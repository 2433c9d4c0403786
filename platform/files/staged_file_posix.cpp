// Staged files on POSIX systems: an unnamed O_TMPFILE file where the file
// system has them (Linux), linked under a hidden name and renamed over the
// path at the end; elsewhere a hidden file ".corvane-PID-…-HOST" in the same
// folder. A process killed outright (SIGKILL) cannot remove such a file:
// the next run that writes into the folder does, once no process of that
// number runs on this host.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <random>
#include <utility>

#include "staged_file.h"
#include "temporary_files.h"

namespace corvane {
namespace {

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// The path that `path` finally names, its symbolic links followed (also a
// link to a file that does not exist yet), so that the new file replaces
// the file and the link stays a link.
std::string FinalPath(std::string path) {
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    char target[PATH_MAX];
    const ssize_t n = readlink(path.c_str(), target, sizeof target);
    if (n <= 0 || static_cast<std::size_t>(n) >= sizeof target) return path;
    const std::string link(target, static_cast<std::size_t>(n));
    path = link.front() == '/' ? link : FolderOf(path) + "/" + link;
  }
  return path;  // a loop of links: opening the path tells ELOOP
}

constexpr char kHiddenPrefix[] = ".corvane-";

// This machine's name as it stands in hidden names: letters, digits, ".",
// "_" and "-", anything else as "_"; empty when the system gives none.
const std::string& HostName() {
  static const std::string host = [] {
    char name[256] = "";
    if (gethostname(name, sizeof name - 1) != 0) return std::string();
    std::string kept;
    for (const char* c = name; *c != '\0' && kept.size() < 64; ++c) {
      const bool plain = (*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') || (*c >= '0' && *c <= '9') ||
                         *c == '.' || *c == '_' || *c == '-';
      kept += plain ? *c : '_';
    }
    return kept;
  }();
  return host;
}

// A fresh hidden name in `folder`: ".corvane-PID-SEED-SERIAL-HOST", the
// numbers in hexadecimal.
std::string HiddenName(const std::string& folder) {
  static std::atomic<unsigned> serial{0};
  static const unsigned seed = std::random_device{}();
  char name[64];
  std::snprintf(name, sizeof name, "/%s%x-%x-%x-", kHiddenPrefix, static_cast<unsigned>(getpid()), seed, ++serial);
  return folder + name + HostName();
}

// Reads hexadecimal digits from `text` at `at` up to `end`; false unless
// there is at least one and the value fits.
bool ReadHex(const std::string& text, std::size_t& at, char end, unsigned long& value) {
  const std::size_t start = at;
  value = 0;
  for (; at < text.size() && text[at] != end; ++at) {
    const char c = text[at];
    const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
    if (digit < 0 || value > (ULONG_MAX >> 4)) return false;
    value = value << 4 | static_cast<unsigned long>(digit);
  }
  return at > start && at < text.size() && at - start <= 8 && text[at++] == end;
}

// The process number in `name` when it is a hidden name that a process of
// this host made, else 0.
pid_t MakerOf(const std::string& name) {
  if (HostName().empty() || name.compare(0, sizeof kHiddenPrefix - 1, kHiddenPrefix) != 0) return 0;
  std::size_t at = sizeof kHiddenPrefix - 1;
  unsigned long pid = 0, seed = 0, serial = 0;
  if (!ReadHex(name, at, '-', pid) || !ReadHex(name, at, '-', seed) || !ReadHex(name, at, '-', serial)) return 0;
  if (name.compare(at, std::string::npos, HostName()) != 0 || pid == 0 || pid > INT_MAX) return 0;
  return static_cast<pid_t>(pid);
}

// Removes from `folder` the hidden files that a run of this user on this
// host left when it was killed outright: their maker no longer runs.
void RemoveLeftovers(const std::string& folder) {
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return;
  const int fd = dirfd(dir);
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    const pid_t maker = MakerOf(name);
    if (maker == 0 || maker == getpid()) continue;
    struct stat st {};
    if (fstatat(fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid()) {
      continue;
    }
    if (kill(maker, 0) != 0 && errno == ESRCH) unlinkat(fd, name.c_str(), 0);
  }
  closedir(dir);
}

// Errors of O_TMPFILE that mean "not here" rather than "not allowed".
bool Unsupported(int error) { return error == EOPNOTSUPP || error == EISDIR || error == EINVAL; }

// Errors of fchmod and fchown on a file system without Unix permissions (a
// FAT stick through FUSE), or of fchown for a user who may not give files
// away: the write goes on, as cp's does.
bool NoPermissionsHere(int error) {
  return error == EPERM || error == ENOTSUP || error == EOPNOTSUPP || error == ENOSYS || error == EINVAL;
}

}  // namespace

StagedFile::StagedFile(StagedFile&& other) noexcept
    : descriptor_(std::exchange(other.descriptor_, -1)),
      unnamed_(other.unnamed_),
      replaces_(other.replaces_),
      written_(other.written_),
      reserved_(other.reserved_),
      target_(std::move(other.target_)),
      temporary_(std::exchange(other.temporary_, {})),
      watch_(std::exchange(other.watch_, -1)),
      direct_(other.direct_),
      failed_beside_(other.failed_beside_),
      failed_mode_(other.failed_mode_) {}

StagedFile::~StagedFile() { Discard(); }

void StagedFile::Discard() {
  if (descriptor_ >= 0) close(descriptor_);
  descriptor_ = -1;
  if (!temporary_.empty()) unlink(temporary_.c_str());
  temporary_.clear();
  ForgetTemporaryFile(std::exchange(watch_, -1));
  unnamed_ = false;
  written_ = reserved_ = 0;
}

SystemError StagedFile::Open(std::string_view path, Fallback fallback) {
  Discard();
  direct_ = failed_beside_ = failed_mode_ = false;
  target_ = FinalPath(std::string(path));
  struct stat st {};
  const bool exists = stat(target_.c_str(), &st) == 0;
  if (!exists && errno != ENOENT) return errno;
  if (exists && !S_ISREG(st.st_mode)) {
    // A device or a FIFO takes the bytes as they come; a folder is refused.
    descriptor_ = open(target_.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (descriptor_ < 0) return errno;
    direct_ = true;
    return 0;
  }
  if (exists) {
    // Refused wherever writing the file itself would be (a read-only file).
    const int probe = open(target_.c_str(), O_WRONLY | O_CLOEXEC);
    if (probe < 0) return errno;
    close(probe);
  }
  replaces_ = exists;
  const std::string folder = FolderOf(target_);
  RemoveLeftovers(folder);
  // A new file gets 0666 less the umask from the system; one that takes an
  // existing file's place gets its owner and permission bits.
  const mode_t mode = exists ? 0600 : 0666;
  int error = 0;
#ifdef O_TMPFILE
  // An unnamed file is linked at the end through /proc/self/fd.
  static const bool proc_mounted = access("/proc/self/fd", X_OK) == 0;
  if (proc_mounted) {
    descriptor_ = open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
    if (descriptor_ >= 0) {
      unnamed_ = true;
    } else {
      error = errno;
    }
  }
#endif
  if (descriptor_ < 0 && (error == 0 || Unsupported(error))) {
    for (int attempt = 0; attempt < 100; ++attempt) {
      temporary_ = HiddenName(folder);
      // Watched from before it exists, so that no interruption can find it
      // unwatched.
      watch_ = WatchTemporaryFile(temporary_.c_str());
      descriptor_ = open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
      if (descriptor_ >= 0) break;
      error = errno;
      ForgetTemporaryFile(std::exchange(watch_, -1));
      temporary_.clear();
      if (error != EEXIST) break;
    }
  }
  if (descriptor_ < 0) {
    // The folder lets no new file be made, but the file itself may be
    // written: where the caller allows it, the bytes go straight into it.
    const bool refused = exists && (error == EACCES || error == EPERM);
    if (refused && fallback == Fallback::WriteInPlace) {
      descriptor_ = open(target_.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
      if (descriptor_ < 0) return errno;
      direct_ = true;
      return 0;
    }
    failed_beside_ = refused;
    return error;
  }
  if (exists) {
    // Best effort: only root may give a file to another owner, and a file
    // system without Unix permissions keeps neither; otherwise the user
    // running owns the new file. The owner goes first: a change of owner
    // clears the set-user-ID and set-group-ID bits.
    const int owner_error = fchown(descriptor_, st.st_uid, st.st_gid) == 0 ? 0 : errno;
    const int mode_error = fchmod(descriptor_, st.st_mode & 07777) == 0 ? 0 : errno;
    for (const int failed : {owner_error, mode_error}) {
      if (failed == 0 || NoPermissionsHere(failed)) continue;
      Discard();
      failed_mode_ = true;
      return failed;
    }
  }
  return 0;
}

SystemError StagedFile::Write(std::string_view bytes) {
  if (descriptor_ < 0) return EBADF;
  while (!bytes.empty()) {
    const ssize_t n = write(descriptor_, bytes.data(), bytes.size() < SSIZE_MAX ? bytes.size() : SSIZE_MAX);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return ENOSPC;
    bytes.remove_prefix(static_cast<std::size_t>(n));
    written_ += static_cast<std::uint64_t>(n);
  }
  return 0;
}

void StagedFile::Reserve(std::uint64_t bytes) {
#ifdef FALLOC_FL_KEEP_SIZE
  if (descriptor_ < 0 || direct_ || bytes <= written_ || bytes > static_cast<std::uint64_t>(INT64_MAX)) return;
  // A guess that would take more than half the free space is left alone:
  // until Commit() the space is taken from every other program too.
  struct statvfs fs {};
  if (fstatvfs(descriptor_, &fs) != 0 || bytes - written_ > std::uint64_t{fs.f_bavail} / 2 * fs.f_frsize) return;
  // Even a failed call may have set some space aside (ENOSPC part way):
  // Commit() gives back whatever lies beyond the end.
  reserved_ = bytes;
  fallocate(descriptor_, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(bytes));
#else
  (void)bytes;
#endif
}

SystemError StagedFile::Rewrite(std::string_view bytes) {
  if (descriptor_ < 0 || !direct_) return EBADF;
  if (ftruncate(descriptor_, 0) != 0 || lseek(descriptor_, 0, SEEK_SET) != 0) return errno;
  return Write(bytes);
}

SystemError StagedFile::Commit() {
  if (descriptor_ < 0) return EBADF;
  if (direct_) {
    const int fd = std::exchange(descriptor_, -1);
    return close(fd) == 0 || errno == EINTR ? 0 : errno;
  }
  // Space set aside beyond the end goes back to the file system. Should
  // that fail, the content is whole all the same.
  if (reserved_ > written_) static_cast<void>(ftruncate(descriptor_, static_cast<off_t>(written_)) == 0);
  // The new content reaches the disk before it takes the old one's place,
  // so that a crash leaves one or the other whole.
  if (replaces_ && fsync(descriptor_) != 0) return errno;
  const std::string folder = FolderOf(target_);
  if (unnamed_) {
    const std::string self = "/proc/self/fd/" + std::to_string(descriptor_);
    int error = EEXIST;
    for (int attempt = 0; attempt < 100 && error == EEXIST; ++attempt) {
      temporary_ = HiddenName(folder);
      watch_ = WatchTemporaryFile(temporary_.c_str());
      if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, temporary_.c_str(), AT_SYMLINK_FOLLOW) == 0) {
        error = 0;
      } else {
        error = errno;
        ForgetTemporaryFile(std::exchange(watch_, -1));
        temporary_.clear();
      }
    }
    if (error != 0) return error;
    unnamed_ = false;
  }
  if (close(std::exchange(descriptor_, -1)) != 0 && errno != EINTR) return errno;
  if (rename(temporary_.c_str(), target_.c_str()) != 0) return errno;
  temporary_.clear();
  ForgetTemporaryFile(std::exchange(watch_, -1));
  if (replaces_) {
    // The rename itself reaches the disk too.
    const int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
      fsync(dir);
      close(dir);
    }
  }
  return 0;
}

}  // namespace corvane
