/*
 * Holds the platform-neutral parts of file handling: growing a byte buffer, naming files in
 * messages, and passing an output from one owner to another.
 */
#include "file_io.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace corvane::cli {

void ByteBuffer::Reserve(std::size_t extra) {
  if (capacity_ - size_ >= extra) return;
  // Doubling keeps repeated small appends cheap: with 100 of 128 bytes used, 40 more need 140, and
  // 256 are taken.
  const std::size_t capacity = std::max(size_ + extra, capacity_ * 2);
  auto data = std::make_unique_for_overwrite<char[]>(capacity);
  if (size_ != 0) std::memcpy(data.get(), data_.get(), size_);
  data_ = std::move(data);
  capacity_ = capacity;
}

std::string DisplayName(std::string_view path, bool output) {
  if (path == "-") return output ? "standard output" : "standard input";
  return std::string(path);
}

OutputFile::OutputFile(std::string name, int descriptor, std::string temporary, std::string target)
    : name_(std::move(name)),
      descriptor_(descriptor),
      temporary_(std::move(temporary)),
      target_(std::move(target)),
      standard_(name_ == "standard output") {}

// Leaves the source with descriptor -1 and no temporary name, so its destructor neither closes nor
// unlinks what moved here.
OutputFile::OutputFile(OutputFile&& other) noexcept
    : name_(std::move(other.name_)),
      descriptor_(std::exchange(other.descriptor_, -1)),
      temporary_(std::exchange(other.temporary_, {})),
      target_(std::move(other.target_)),
      standard_(other.standard_) {}

}  // namespace corvane::cli
