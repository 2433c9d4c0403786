// File input and output on POSIX systems.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>

#include "file_io.h"

namespace corvane::cli {
namespace {

// The limit keeps the count within ssize_t even where that has 32 bits. A larger request merely
// comes back short, and callers read on until they get 0.
constexpr std::size_t kMaxRead = std::size_t{1} << 30;

[[noreturn]] void Fail(std::string_view name, int error) { throw IoError(name, std::strerror(error)); }

}  // namespace

void PrepareStandardStreams() {}

bool StandardErrorIsTerminal() { return isatty(STDERR_FILENO) == 1; }

void WriteStandardError(std::string_view text) {
  while (!text.empty()) {
    const ssize_t n = write(STDERR_FILENO, text.data(), text.size());
    // A signal that arrives before anything is written is no failure, so the write is tried again.
    // Any other error ends the output quietly.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    text.remove_prefix(static_cast<std::size_t>(n));
  }
}

InputFile InputFile::Open(std::string_view path) {
  std::string name = DisplayName(path, false);
  const bool standard = path == "-";
  // The view need not end in a null byte, so open() gets a copy that does. O_CLOEXEC keeps the
  // descriptor out of programs started by exec.
  const int fd = standard ? STDIN_FILENO : open(std::string(path).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) Fail(name, errno);
  const FileTarget target = TargetOfDescriptor(fd);
  struct stat st {};
  const std::uint64_t size = target.is_file && fstat(fd, &st) == 0 ? static_cast<std::uint64_t>(st.st_size) : 0;
  return InputFile(std::move(name), fd, standard, target, size);
}

void InputFile::Close() {
  if (descriptor_ >= 0 && !standard_) close(descriptor_);
  // A second call, such as the destructor's after an explicit Close(), then does nothing. Closing
  // the old number again could hit another file that had since been given it.
  descriptor_ = -1;
}

std::size_t InputFile::Read(char* data, std::size_t size) {
  for (;;) {
    const ssize_t n = read(descriptor_, data, std::min(size, kMaxRead));
    if (n >= 0) return static_cast<std::size_t>(n);
    if (errno != EINTR) Fail(name_, errno);
  }
}

bool InputFile::Shortened() const {
  struct stat st {};
  if (fstat(descriptor_, &st) != 0 || !S_ISREG(st.st_mode)) return false;
  const off_t at = lseek(descriptor_, 0, SEEK_CUR);
  // The comparison is strict because a file read to its end has its size equal to the position.
  // After 4096 bytes are read and the file is cut to 1000, 1000 < 4096 reports it.
  return at >= 0 && st.st_size < at;
}

FileTarget StandardOutputTarget() { return TargetOfDescriptor(STDOUT_FILENO); }

void WriteStandardOutput(std::string_view bytes) {
  while (!bytes.empty()) {
    // POSIX leaves larger counts to the implementation. A write may also take only part of the
    // bytes, so the loop goes on with the rest.
    const ssize_t n = write(STDOUT_FILENO, bytes.data(), bytes.size() < SSIZE_MAX ? bytes.size() : SSIZE_MAX);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) Fail(DisplayName("-", true), errno);
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

std::string ReasonOf(SystemError error) { return std::strerror(error); }

}  // namespace corvane::cli
