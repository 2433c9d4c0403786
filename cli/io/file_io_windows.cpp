// File input and output on Windows, through the C run-time's descriptors in
// binary mode. Paths are ANSI code page text, as the program's arguments are.
#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include "file_io.h"

namespace corvane::cli {
namespace {

// _write() takes an unsigned count and returns an int, so lengths are cut to this piece before
// they are narrowed.
constexpr unsigned kPiece = 1u << 20;
constexpr unsigned kMaxRead = 1u << 30;

[[noreturn]] void Fail(std::string_view name, int error) { throw IoError(name, std::strerror(error)); }

// The system's text for a Win32 error code, without its line end.
std::string SystemReason(DWORD error) {
  char* text = nullptr;
  // With ALLOCATE_BUFFER the function stores a pointer to memory of its own, hence the cast of the
  // pointer's address. IGNORE_INSERTS leaves placeholders such as %1 in the text, as no arguments
  // are passed for them.
  const DWORD length = FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
      error, 0, reinterpret_cast<char*>(&text), 0, nullptr);
  std::string reason = length != 0 && text != nullptr ? std::string(text, length) : "error " + std::to_string(error);
  // The text was copied into `reason` above, so the system's buffer can go; LocalFree() accepts
  // null when no message was found.
  LocalFree(text);
  while (!reason.empty() && (reason.back() == '\r' || reason.back() == '\n' || reason.back() == ' ')) reason.pop_back();
  return reason;
}

}  // namespace

// Has to run before any bytes pass through the streams. Text mode would also take a Ctrl-Z byte in
// the input for its end.
void PrepareStandardStreams() {
  _setmode(_fileno(stdin), _O_BINARY);
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
}

bool StandardErrorIsTerminal() { return _isatty(_fileno(stderr)) != 0; }

void WriteStandardError(std::string_view text) {
  while (!text.empty()) {
    const unsigned piece = text.size() < kPiece ? static_cast<unsigned>(text.size()) : kPiece;
    const int n = _write(2, text.data(), piece);
    if (n <= 0) return;
    text.remove_prefix(static_cast<std::size_t>(n));
  }
}

InputFile InputFile::Open(std::string_view path) {
  std::string name = DisplayName(path, false);
  const bool standard = path == "-";
  const int fd = standard ? 0 : _open(std::string(path).c_str(), _O_RDONLY | _O_BINARY);
  if (fd < 0) Fail(name, errno);
  const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
  const FileTarget target = TargetOfHandle(handle);
  const long long size = target.is_file ? _filelengthi64(fd) : 0;
  // _filelengthi64() gives -1 on failure, which would become a huge size if converted; it is
  // passed on as 0, meaning unknown.
  return InputFile(std::move(name), fd, standard, target, size > 0 ? static_cast<std::uint64_t>(size) : 0);
}

void InputFile::Close() {
  if (descriptor_ >= 0 && !standard_) _close(descriptor_);
  descriptor_ = -1;
}

std::size_t InputFile::Read(char* data, std::size_t size) {
  // The minimum is taken at full width before the cast: a request of 4 GiB narrowed directly would
  // become 0, and the result would look like the end of the input.
  const int n = _read(descriptor_, data, static_cast<unsigned>(std::min<std::size_t>(size, kMaxRead)));
  if (n < 0) Fail(name_, errno);
  return static_cast<std::size_t>(n);
}

bool InputFile::Shortened() const {
  if (!target_.is_file) return false;
  const long long size = _filelengthi64(descriptor_);
  const long long at = _telli64(descriptor_);
  // Either call gives -1 on failure, and then the input does not count as shortened. A position
  // equal to the size is the ordinary end of the file.
  return size >= 0 && at >= 0 && size < at;
}

FileTarget StandardOutputTarget() { return TargetOfHandle(reinterpret_cast<HANDLE>(_get_osfhandle(1))); }

void WriteStandardOutput(std::string_view bytes) {
  while (!bytes.empty()) {
    const unsigned piece = bytes.size() < kPiece ? static_cast<unsigned>(bytes.size()) : kPiece;
    const int n = _write(1, bytes.data(), piece);
    if (n < 0) Fail(DisplayName("-", true), errno);
    // errno is set only when the result is -1, so a write that takes nothing is given a reason
    // here; going on would repeat the same write without end.
    if (n == 0) Fail(DisplayName("-", true), ENOSPC);
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

// These codes are Win32 errors, while Fail() above takes errno values, and the two number
// differently: 5 is access denied here but an input/output error in errno. Passing one to the
// other's function would give the wrong text.
std::string ReasonOf(SystemError error) { return SystemReason(error); }

}  // namespace corvane::cli
