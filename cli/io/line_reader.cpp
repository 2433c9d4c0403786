#include "line_reader.h"

#include "grow_for_writing.h"

namespace corvane::cli {

bool LineReader::ReadBlock() {
  if (ended_) return false;
  const std::size_t old_size = buffer_.size();
  GrowForWriting(buffer_, old_size + block_);
  const std::size_t n = read_(buffer_.data() + old_size, block_);
  buffer_.resize(old_size + n);
  if (n == 0) ended_ = true;
  return n != 0;
}

void LineReader::SkipLongLine() {
  // buffer_ from begin_ holds more than longest_ + 1 bytes of the line and
  // no LF: the kept start can hold no CR of the line end.
  long_start_.assign(buffer_, begin_, longest_);
  std::uint64_t length = buffer_.size() - begin_;
  char last = buffer_.back();
  done_ += length;
  buffer_.clear();
  begin_ = searched_ = 0;
  while (ReadBlock()) {
    const std::size_t end = buffer_.find('\n');
    if (end == std::string::npos) {
      length += buffer_.size();
      done_ += buffer_.size();
      last = buffer_.back();
      buffer_.clear();
      continue;
    }
    if (end != 0) last = buffer_[end - 1];
    length += end;
    done_ += end + 1;
    if (last == '\r') --length;
    begin_ = searched_ = end + 1;
    length_ = length;
    return;
  }
  length_ = length;  // the input ended inside the line
}

bool LineReader::Next(std::string_view& line) {
  for (;;) {
    const std::size_t end = buffer_.find('\n', searched_);
    if (end != std::string::npos || (ended_ && begin_ < buffer_.size())) {
      const std::size_t stop = end != std::string::npos ? end : buffer_.size();
      line = std::string_view(buffer_).substr(begin_, stop - begin_);
      if (end != std::string::npos && line.ends_with('\r')) line.remove_suffix(1);
      const std::size_t next = end != std::string::npos ? end + 1 : stop;
      done_ += next - begin_;
      begin_ = searched_ = next;
      length_ = line.size();
      line = line.substr(0, longest_);
      return true;
    }
    if (ended_) return false;
    // Keep the unfinished line and read another block behind it; a line
    // that cannot be held is skipped to its end.
    buffer_.erase(0, begin_);
    searched_ = buffer_.size();
    begin_ = 0;
    if (buffer_.size() > longest_ + 1) {
      SkipLongLine();
      line = long_start_;
      return true;
    }
    ReadBlock();
  }
}

}  // namespace corvane::cli
