#include "text_start.h"

#include <algorithm>

#include "io_error.h"

namespace corvane::cli {
namespace {

// What to do with a text in UTF-16 or UTF-32, in the words of the platform.
#ifdef _WIN32
constexpr std::string_view kSaveAsAdvice =
    "save it as ANSI or UTF-8 text (in Notepad: File, Save As, Encoding ANSI or UTF-8) and run corvane again";
#else
constexpr std::string_view kSaveAsAdvice =
    "convert it to UTF-8 or GBK, as with 'iconv -f UTF-16 -t UTF-8 FILE', or save it as ANSI or UTF-8 text in "
    "its editor, and run corvane again";
#endif

// Whether `line` is two or more code units of `width` bytes whose byte at
// `position` (counted in the unit) is not zero and whose other bytes are.
bool LooksLikeUnits(std::string_view line, std::size_t width, std::size_t position) {
  line = line.substr(0, line.size() - line.size() % width);
  if (line.size() < 2 * width) return false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if ((line[i] == '\0') == (i % width == position)) return false;
  }
  return true;
}

}  // namespace

std::string_view RefusedEncoding(std::string_view start) {
  if (start.starts_with(std::string_view("\xFF\xFE\0\0", 4))) return "UTF-32 LE";
  if (start.starts_with(std::string_view("\0\0\xFE\xFF", 4))) return "UTF-32 BE";
  if (start.starts_with("\xFF\xFE")) return "UTF-16 LE";
  if (start.starts_with("\xFE\xFF")) return "UTF-16 BE";
  // Without a mark, the first line (before its LF) shows the code units: in
  // little-endian order the line ends on a whole unit, in big-endian order
  // on the zero bytes in front of the LF.
  const std::string_view line = start.substr(0, start.find('\n'));
  if (LooksLikeUnits(line, 4, 0)) return "UTF-32 LE";
  if (LooksLikeUnits(line, 4, 3)) return "UTF-32 BE";
  if (LooksLikeUnits(line, 2, 0)) return "UTF-16 LE";
  if (LooksLikeUnits(line, 2, 1)) return "UTF-16 BE";
  return {};
}

TextInput::TextInput(std::string_view name, Source read) : read_(std::move(read)) {
  start_.resize(kStartBytes);
  std::size_t size = 0;
  while (size < kStartBytes && std::string_view(start_.data(), size).find('\n') == std::string_view::npos) {
    const std::size_t n = read_(start_.data() + size, kStartBytes - size);
    if (n == 0) break;
    size += n;
  }
  start_.resize(size);
  if (const std::string_view encoding = RefusedEncoding(start_); !encoding.empty()) {
    throw IoError(name, std::string("the text is ") + std::string(encoding) + " (Unicode), which corvane does not read; " +
                            std::string(kSaveAsAdvice));
  }
  bom_ = start_.starts_with(kUtf8Bom);
  if (bom_) position_ = kUtf8Bom.size();
}

std::size_t TextInput::Read(char* data, std::size_t size) {
  if (position_ < start_.size()) {
    const std::size_t n = std::min(size, start_.size() - position_);
    start_.copy(data, n, position_);
    position_ += n;
    return n;
  }
  return read_(data, size);
}

std::string_view TextInput::TakeStart() {
  const std::string_view rest = std::string_view(start_).substr(position_);
  position_ = start_.size();
  return rest;
}

}  // namespace corvane::cli
