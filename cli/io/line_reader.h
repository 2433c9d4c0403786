// Splits an input that is read in blocks into lines ended by LF or CR LF: a
// CR right before the LF belongs to the line end, a CR anywhere else stays
// in its line. A last line without a line end counts; an input that ends
// with a line end has no empty line behind it.
//
//   "a\r\nb\nc" gives "a", "b", "c"; "a\n" gives "a"; "a\rb\r" gives
//   "a\rb\r"; "" gives nothing.
//
// Memory holds one block and at most `longest` bytes of a line: a longer
// line is given cut short, with its full length, and is never held whole,
// so an endless input without a line end runs in the same memory as any.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace corvane::cli {

// The longest line that the readers of identifiers hold: an identifier has
// at most 19 characters, and even with a space or a hyphen between every
// two of them and more around them it stays far below this. A longer line
// is no identifier, however spelled.
inline constexpr std::size_t kLongestLine = 256;

// How much of a line that is too long a report shows.
inline constexpr std::size_t kShownStart = 64;

class LineReader {
 public:
  // Reads up to `size` bytes into `data`; returns how many, 0 at the end.
  using Read = std::function<std::size_t(char* data, std::size_t size)>;

  explicit LineReader(Read read, std::size_t block = std::size_t{1} << 16, std::size_t longest = kLongestLine)
      : read_(std::move(read)), block_(block), longest_(longest) {}

  // Sets `line` to the next line without its line end, cut after `longest`
  // bytes; it stays valid until the next call. Returns false once every line
  // has been given.
  bool Next(std::string_view& line);

  // The full length of the line last given, without its line end: more than
  // line.size() when the line was cut short.
  std::uint64_t length() const { return length_; }

  // Bytes of the input given in lines so far, line ends included.
  std::uint64_t bytes_done() const { return done_; }

  // The bytes read behind the lines given so far, for a caller that takes
  // whole lines from them itself (Skip()); valid until the next call.
  std::string_view buffered() const { return std::string_view(buffer_).substr(begin_); }

  // Counts the first `bytes` of buffered(), which end with a line end, as
  // given in lines.
  void Skip(std::size_t bytes) {
    begin_ += bytes;
    if (searched_ < begin_) searched_ = begin_;
    done_ += bytes;
  }

 private:
  // Reads one more block behind the unfinished line; false at the end.
  bool ReadBlock();
  // Skips the rest of a line that is too long, counting its bytes; its
  // start is in long_start_.
  void SkipLongLine();

  Read read_;
  std::size_t block_;
  std::size_t longest_;
  std::string buffer_;
  std::size_t begin_ = 0;     // where the next line starts in buffer_
  std::size_t searched_ = 0;  // buffer_ holds no LF from begin_ to here
  bool ended_ = false;
  std::string long_start_;  // the first bytes of a line too long to hold
  std::uint64_t length_ = 0;
  std::uint64_t done_ = 0;
};

}  // namespace corvane::cli
