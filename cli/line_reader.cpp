/*
 * Hands out lines as views into one buffer, and reads another block only when the buffer holds no
 * further line end.
 */
#include "line_reader.h"

#include "grow_for_writing.h"

namespace corvane::cli {

bool LineReader::Next(std::string_view& line) {
  for (;;) {
    const std::size_t end = buffer_.find('\n', searched_);
    // At the end of input, leftover bytes form a last line; "a\n" leaves none, so no empty line
    // follows.
    if (end != std::string::npos || (ended_ && begin_ < buffer_.size())) {
      const std::size_t stop = end != std::string::npos ? end : buffer_.size();
      line = std::string_view(buffer_).substr(begin_, stop - begin_);
      if (line.ends_with('\r')) line.remove_suffix(1);
      const std::size_t next = end != std::string::npos ? end + 1 : stop;
      done_ += next - begin_;
      begin_ = searched_ = next;
      return true;
    }
    if (ended_) return false;
    // Keep the unfinished line and read another block behind it.
    buffer_.erase(0, begin_);
    // The kept part holds no LF, so the search resumes at the new bytes.
    searched_ = buffer_.size();
    begin_ = 0;
    const std::size_t old_size = buffer_.size();
    GrowForWriting(buffer_, old_size + block_);
    const std::size_t n = read_(buffer_.data() + old_size, block_);
    buffer_.resize(old_size + n);
    if (n == 0) ended_ = true;
  }
}

}  // namespace corvane::cli
