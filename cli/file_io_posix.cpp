// File input and output on POSIX systems.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>

#include "file_io.h"

namespace corvane::cli {
namespace {

// Caps one read at 2^30 bytes, which fits ssize_t even where that has 32 bits. A larger request
// simply comes back short.
constexpr std::size_t kMaxRead = std::size_t{1} << 30;

[[noreturn]] void Fail(std::string_view name, int error) { throw IoError(name, std::strerror(error)); }

// "a/b.txt" gives "a", "/b.txt" gives "/" and "b.txt" gives ".", so a name can be appended after a
// slash in each case.
std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// The file a path finally names, following symbolic links, so that a
// replacement lands on the file and not on a link to it.
std::string ResolvedPath(const std::string& path) {
  std::unique_ptr<char, decltype(&std::free)> resolved(realpath(path.c_str(), nullptr), &std::free);
  // When realpath fails, as for a missing file, the path is kept as given and the open in Replace
  // reports the error.
  return resolved ? std::string(resolved.get()) : path;
}

}  // namespace

void PrepareStandardStreams() {}

bool StandardErrorIsTerminal() { return isatty(STDERR_FILENO) == 1; }

void WriteStandardError(std::string_view text) {
  while (!text.empty()) {
    const ssize_t n = write(STDERR_FILENO, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    // A failure is dropped, as there is no further stream to report it on.
    if (n <= 0) return;
    text.remove_prefix(static_cast<std::size_t>(n));
  }
}

InputFile InputFile::Open(std::string_view path) {
  std::string name = DisplayName(path, false);
  const bool standard = path == "-";
  const int fd = standard ? STDIN_FILENO : open(std::string(path).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) Fail(name, errno);
  const FileTarget target = TargetOfDescriptor(fd);
  struct stat st {};
  // A size of 0 stands for an empty file as well as for a pipe, a terminal or a failed fstat.
  const std::uint64_t size = target.is_file && fstat(fd, &st) == 0 ? static_cast<std::uint64_t>(st.st_size) : 0;
  return InputFile(std::move(name), fd, standard, target, size);
}

void InputFile::Close() {
  if (descriptor_ >= 0 && !standard_) close(descriptor_);
  descriptor_ = -1;
}

// May return fewer bytes than asked for; 0 means the end of the input when size is not 0. A read
// interrupted by a signal is tried again.
std::size_t InputFile::Read(char* data, std::size_t size) {
  for (;;) {
    const ssize_t n = read(descriptor_, data, std::min(size, kMaxRead));
    if (n >= 0) return static_cast<std::size_t>(n);
    if (errno != EINTR) Fail(name_, errno);
  }
}

FileTarget StandardOutputTarget() { return TargetOfDescriptor(STDOUT_FILENO); }

// Writes straight into the named file, which is emptied at the open. With no temporary name set,
// Commit only closes it.
OutputFile OutputFile::Create(std::string_view path) {
  if (path == "-") return OutputFile(DisplayName(path, true), STDOUT_FILENO);
  const std::string name(path);
  const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) Fail(name, errno);
  return OutputFile(name, fd);
}

OutputFile OutputFile::Replace(std::string_view path) {
  const std::string name(path);
  const std::string target = ResolvedPath(name);
  // The replacement must fail wherever writing the file itself would fail
  // (a read-only file, say), so the file is first opened for writing.
  const int probe = open(target.c_str(), O_WRONLY | O_CLOEXEC);
  if (probe < 0) Fail(name, errno);
  struct stat st {};
  const bool have_mode = fstat(probe, &st) == 0;
  close(probe);

  // The temporary file sits in the target's own folder because rename cannot move a file between
  // file systems. mkstemp overwrites the six X in place, hence the writable string.
  std::string temporary = FolderOf(target) + "/.corvane-XXXXXX";
  const int fd = mkstemp(temporary.data());
  if (fd < 0) throw IoError(name, std::string("cannot create a temporary file beside it: ") + std::strerror(errno));
  // mkstemp creates the file with mode 0600; the mask drops the file type bits, so 0100644 becomes
  // 0644.
  if (have_mode) fchmod(fd, st.st_mode & 07777);  // best effort: keep the file's permissions
  return OutputFile(name, fd, temporary, target);
}

OutputFile::~OutputFile() {
  if (descriptor_ >= 0 && !standard_) close(descriptor_);
  // The name is still set only if Commit did not get through its rename, so an abandoned
  // replacement leaves the old file untouched.
  if (!temporary_.empty()) unlink(temporary_.c_str());
}

void OutputFile::Write(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = write(descriptor_, bytes.data(), bytes.size() < SSIZE_MAX ? bytes.size() : SSIZE_MAX);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) Fail(name_, errno);
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

// The order matters: the data is forced to disk and the descriptor closed before the rename, so a
// write error that shows up late still stops the replacement. A second call returns at once.
void OutputFile::Commit() {
  if (standard_ || descriptor_ < 0) return;
  if (!temporary_.empty() && fsync(descriptor_) != 0) Fail(name_, errno);
  // The descriptor is given up before close is called, so that the destructor does not close the
  // same number again when close fails.
  const int fd = std::exchange(descriptor_, -1);
  if (close(fd) != 0) Fail(name_, errno);
  if (!temporary_.empty()) {
    if (rename(temporary_.c_str(), target_.c_str()) != 0) Fail(name_, errno);
    temporary_.clear();
  }
}

}  // namespace corvane::cli
