/*
 * Implements the parts of byte-exact file input and output that need no system call of their own:
 * growing a buffer, reading an input to its end, and steering an output. An output either carries
 * the standard flag, so that its writes go straight to standard output and its commit does
 * nothing, or passes its bytes to a StagedFile. That class reports failure as a nonzero code,
 * which is turned here into an IoError under the path as given.
 */
#include "file_io.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

namespace corvane::cli {

void ByteBuffer::Reserve(std::size_t extra) {
  if (capacity_ - size_ >= extra) return;
  // At least doubling keeps the total copying in proportion to the content: with 100 bytes in a
  // full buffer of 100, one more byte gives 200, while 500 more give 600.
  const std::size_t capacity = std::max(size_ + extra, capacity_ * 2);
  auto data = std::make_unique_for_overwrite<char[]>(capacity);
  // A buffer that was never filled has a null pointer, which memcpy must not be given even for
  // zero bytes.
  if (size_ != 0) std::memcpy(data.get(), data_.get(), size_);
  data_ = std::move(data);
  capacity_ = capacity;
}

InputFile::InputFile(std::string name, int descriptor, bool standard, FileTarget target, std::uint64_t size_hint)
    : name_(std::move(name)),
      descriptor_(descriptor),
      target_(std::move(target)),
      size_hint_(size_hint),
      standard_(standard) {}

// The source is left with descriptor -1, so its destructor closes nothing and the file is closed
// only once.
InputFile::InputFile(InputFile&& other) noexcept
    : name_(std::move(other.name_)),
      descriptor_(std::exchange(other.descriptor_, -1)),
      target_(std::move(other.target_)),
      size_hint_(other.size_hint_),
      standard_(other.standard_) {}

InputFile::~InputFile() { Close(); }

ByteBuffer ReadAll(InputFile& input) {
  constexpr std::size_t kPiece = std::size_t{1} << 20;
  ByteBuffer bytes;
  // The size of a file reserves its room at once; one more byte lets the
  // read that finds the end go without growing the buffer.
  if (input.size_hint() != 0 && input.size_hint() < SIZE_MAX) bytes.Reserve(static_cast<std::size_t>(input.size_hint()) + 1);
  for (;;) {
    // Read() must not be asked for zero bytes, since its 0 would pass for the end of the input.
    // The room runs out when the size was unknown or the file has grown.
    if (bytes.room_size() == 0) bytes.Reserve(kPiece);
    const std::size_t n = input.Read(bytes.room(), bytes.room_size());
    if (n == 0) return bytes;
    bytes.Grow(n);
  }
}

std::string DisplayName(std::string_view path, bool output) {
  if (path == "-") return output ? "standard output" : "standard input";
  return std::string(path);
}

OutputFile OutputFile::Create(std::string_view path) {
  if (path == "-") {
    OutputFile output(DisplayName(path, true));
    output.standard_ = true;
    return output;
  }
  return Open(path, StagedFile::Fallback::WriteInPlace);
}

OutputFile OutputFile::Replace(std::string_view path) { return Open(path, StagedFile::Fallback::None); }

OutputFile OutputFile::Open(std::string_view path, StagedFile::Fallback fallback) {
  OutputFile output{std::string(path)};
  if (const SystemError error = output.file_.Open(path, fallback); error != 0) {
    if (output.file_.failed_beside()) {
      throw IoError(output.name_, "cannot create a temporary file beside it: " + ReasonOf(error));
    }
    if (output.file_.failed_mode()) {
      throw IoError(output.name_, "cannot give the new file the owner and permission bits of the old: " + ReasonOf(error));
    }
    throw IoError(output.name_, ReasonOf(error));
  }
  return output;
}

void OutputFile::Write(std::string_view bytes) {
  if (standard_) return WriteStandardOutput(bytes);
  if (const SystemError error = file_.Write(bytes); error != 0) throw IoError(name_, ReasonOf(error));
}

void OutputFile::Reserve(std::uint64_t bytes, std::uint64_t done, std::uint64_t total) {
  // The exchange stands first, so even a call that is then ignored uses up the one chance. A
  // `done` of zero would divide by zero below.
  if (std::exchange(reserved_, true) || standard_ || done == 0 || total < done) return;
  // 2000 bytes from 100 of 1000 units give 20000. Floating point is used because the product can
  // exceed 64 bits.
  const long double whole = static_cast<long double>(bytes) * static_cast<long double>(total) / done;
  // Converting a value too large for the integer type would be undefined, so such a guess is
  // dropped.
  if (whole < static_cast<long double>(INT64_MAX)) file_.Reserve(static_cast<std::uint64_t>(whole));
}

void OutputFile::Commit() {
  if (standard_) return;
  if (const SystemError error = file_.Commit(); error != 0) throw IoError(name_, ReasonOf(error));
}

}  // namespace corvane::cli
