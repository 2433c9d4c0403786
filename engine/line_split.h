// The input lines of a text file: the bytes between CR LF separators. A lone
// CR or LF stays inside its line, a final CR LF starts no line, and the
// empty content is one empty line. Completion, `corvane check` and the
// piece reader of `corvane complete` all split their input here.
#pragma once

#include <cstddef>
#include <cstring>
#include <string_view>

namespace corvane {

inline constexpr std::string_view kLineSeparator = "\r\n";

// Whether a separator starts at p, for p < end.
inline bool LineSeparatorAt(const char* p, const char* end) { return p[0] == '\r' && end - p >= 2 && p[1] == '\n'; }

// Position of the first separator at or after `from`, or npos. Inline, as
// it runs once for every line of the input.
inline std::size_t FindLineSeparator(std::string_view content, std::size_t from) {
  const char* const data = content.data();
  const char* const end = data + content.size();
  while (from < content.size()) {
    const void* cr = std::memchr(data + from, '\r', content.size() - from);
    if (cr == nullptr) break;
    const auto* p = static_cast<const char*>(cr);
    if (LineSeparatorAt(p, end)) return static_cast<std::size_t>(p - data);
    from = static_cast<std::size_t>(p - data) + 1;
  }
  return std::string_view::npos;
}

// Gives the input lines of a content one by one, without their separators.
//
//   "1\r\n\r\n2\r\n" gives "1", "", "2";  "" gives "";  "1\n2\r" gives "1\n2\r"
class LineSplitter {
 public:
  explicit LineSplitter(std::string_view content) : content_(content) {}

  // Sets `line` to the next line; false once every line has been given.
  bool Next(std::string_view& line) {
    if (done_) return false;
    const std::size_t end = FindLineSeparator(content_, position_);
    if (end == std::string_view::npos) {
      line = content_.substr(position_);
      position_ = content_.size();
      done_ = true;
    } else {
      line = content_.substr(position_, end - position_);
      position_ = end + kLineSeparator.size();
      done_ = position_ == content_.size();  // a final separator starts no line
    }
    return true;
  }

  // Bytes of the content behind the lines given so far.
  std::size_t bytes_done() const { return position_; }

 private:
  std::string_view content_;
  std::size_t position_ = 0;
  bool done_ = false;
};

}  // namespace corvane
