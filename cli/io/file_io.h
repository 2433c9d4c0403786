// Byte-exact file input and output of corvane, with errors that name the
// file and give the system's reason. One implementation per platform:
// file_io_posix.cpp and file_io_windows.cpp.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "file_identity.h"
#include "io_error.h"
#include "staged_file.h"

namespace corvane::cli {

// Puts standard input and output into binary mode, so that no byte is
// converted (no LF to CR LF on Windows).
void PrepareStandardStreams();

// Whether standard error is a terminal.
bool StandardErrorIsTerminal();

// Writes text to standard error as it is; errors are ignored.
void WriteStandardError(std::string_view text);

// The display name of a file argument: "-" is "standard input/output".
std::string DisplayName(std::string_view path, bool output);

// A growing byte buffer whose free room is left uninitialized, so that a
// large input is written into memory once, by the read itself.
class ByteBuffer {
 public:
  std::string_view view() const { return {data_.get(), size_}; }
  // Makes room for at least `extra` bytes behind the content.
  void Reserve(std::size_t extra);
  char* room() { return data_.get() + size_; }
  std::size_t room_size() const { return capacity_ - size_; }
  void Grow(std::size_t count) { size_ += count; }

 private:
  std::unique_ptr<char[]> data_;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

// Which file an input, an output path or standard output is (FileTarget,
// TargetOf, MayBeSameFile) comes from file_identity.h.

// An input opened for reading: a file, or standard input for "-".
class InputFile {
 public:
  static InputFile Open(std::string_view path);

  InputFile(InputFile&& other) noexcept;
  InputFile& operator=(InputFile&&) = delete;
  ~InputFile();

  // Reads up to `size` bytes into `data`; returns how many, 0 at the end.
  std::size_t Read(char* data, std::size_t size);
  // Closes the file (not standard input); nothing can be read after it.
  void Close();

  const FileTarget& target() const { return target_; }
  // The descriptor that Read() reads from, and the name for messages.
  int descriptor() const { return descriptor_; }
  const std::string& name() const { return name_; }
  // The size of a file when it was opened, or 0 when unknown.
  std::uint64_t size_hint() const { return size_hint_; }
  // Whether the input is a file that now ends before where its reading
  // stands: another program has made it shorter while it was read.
  bool Shortened() const;

 private:
  InputFile(std::string name, int descriptor, bool standard, FileTarget target, std::uint64_t size_hint);

  std::string name_;     // for messages
  int descriptor_ = -1;  // -1 once moved from
  FileTarget target_;
  std::uint64_t size_hint_ = 0;
  bool standard_ = false;  // standard input: never closed
};

// The rest of an input, whole.
ByteBuffer ReadAll(InputFile& input);

// The target of standard output.
FileTarget StandardOutputTarget();

// An output: standard output for "-", or a file that appears under its
// name only when Commit() puts it in place (staged_file.h), so that a run
// that fails or is interrupted leaves the path as it was. A device or FIFO
// is written directly. Create() also writes directly into an existing file
// whose folder lets no new file be made; Replace(), for a path that may be
// the input itself, never does. Destroying an uncommitted output removes
// its new file.
class OutputFile {
 public:
  static OutputFile Create(std::string_view path);
  static OutputFile Replace(std::string_view path);

  OutputFile(OutputFile&& other) noexcept = default;
  OutputFile& operator=(OutputFile&&) = delete;
  ~OutputFile() = default;

  void Write(std::string_view bytes);
  // A hint that lets the file system set the output's space aside at once
  // (StagedFile::Reserve): `bytes` of output came of `done` of the `total`
  // units of work (lines, input bytes), and the rest will take as many
  // bytes for each unit. Only the first call counts: the start of the
  // output is the guess, and later calls do nothing.
  void Reserve(std::uint64_t bytes, std::uint64_t done, std::uint64_t total);
  void Commit();

 private:
  static OutputFile Open(std::string_view path, StagedFile::Fallback fallback);
  explicit OutputFile(std::string name) : name_(std::move(name)) {}

  std::string name_;       // the path as given, for messages
  StagedFile file_;        // unused for standard output
  bool standard_ = false;  // standard output: never closed
  bool reserved_ = false;  // Reserve() has been called
};

// Writes all of `bytes` to standard output; throws IoError.
void WriteStandardOutput(std::string_view bytes);

// The system's text for an error of staged_file.h.
std::string ReasonOf(SystemError error);

}  // namespace corvane::cli
