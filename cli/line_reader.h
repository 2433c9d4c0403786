// Splits an input that is read in blocks into lines ended by LF or CR LF.
// A last line without a line end counts; an input that ends with a line end
// has no empty line behind it. Memory holds one block and the longest line.
//
//   "a\r\nb\nc" gives "a", "b", "c"; "a\n" gives "a"; "" gives nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace corvane::cli {

class LineReader {
 public:
  // Reads up to `size` bytes into `data`; returns how many, 0 at the end.
  using Read = std::function<std::size_t(char* data, std::size_t size)>;

  explicit LineReader(Read read, std::size_t block = std::size_t{1} << 16)
      : read_(std::move(read)), block_(block) {}

  // Sets `line` to the next line without its line end; it stays valid until
  // the next call. Returns false once every line has been given.
  bool Next(std::string_view& line);

  // Bytes of the input given in lines so far, line ends included.
  std::uint64_t bytes_done() const { return done_; }

 private:
  Read read_;
  std::size_t block_;
  std::string buffer_;
  std::size_t begin_ = 0;     // where the next line starts in buffer_
  std::size_t searched_ = 0;  // buffer_ holds no LF from begin_ to here
  bool ended_ = false;
  std::uint64_t done_ = 0;
};

}  // namespace corvane::cli
