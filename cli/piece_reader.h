// Cuts an input that is read in blocks into pieces of whole lines. Each
// piece but the last ends with an LF, which ends the piece's last line by
// the tool's line rule (see line_ends.h), so completing the pieces one by
// one and joining the results gives the completion of the whole input:
//
//   "1\r\n22\n333" with a budget of 2 gives "1\r\n22\n", then "333".
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace corvane::cli {

class PieceReader {
 public:
  // Reads up to `size` bytes into `data`; returns how many, 0 at the end.
  using Read = std::function<std::size_t(char* data, std::size_t size)>;

  explicit PieceReader(Read read) : read_(std::move(read)) {}

  // Replaces `piece` with the next piece: the input up to the first LF that
  // ends `budget` or more bytes into it, or the rest of the input. The
  // first call always gives a piece, since an empty input still has one
  // (empty) line. Returns false once the whole input has been given.
  bool Next(std::string& piece, std::size_t budget);

  // Bytes given in pieces so far.
  std::uint64_t bytes_done() const { return done_; }

 private:
  // Appends up to `size` more bytes of the input to `piece`.
  void ReadMore(std::string& piece, std::size_t size);

  Read read_;
  std::string carry_;  // bytes read behind the last piece's end
  bool started_ = false;
  bool ended_ = false;  // the input's end has been read
  std::uint64_t done_ = 0;
};

}  // namespace corvane::cli
