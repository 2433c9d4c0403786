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

// Whether `line` is two or more UTF-16 code units whose zero bytes stand
// exactly at the positions of parity `zero_parity`.
bool LooksLikeUtf16(std::string_view line, std::size_t zero_parity) {
  if (line.size() < 4) return false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if ((line[i] == '\0') != (i % 2 == zero_parity)) return false;
  }
  return true;
}

}  // namespace

std::string_view RefusedEncoding(std::string_view start) {
  if (start.starts_with(std::string_view("\xFF\xFE\0\0", 4))) return "UTF-32 LE";
  if (start.starts_with(std::string_view("\0\0\xFE\xFF", 4))) return "UTF-32 BE";
  if (start.starts_with("\xFF\xFE")) return "UTF-16 LE";
  if (start.starts_with("\xFE\xFF")) return "UTF-16 BE";
  const std::string_view line = start.substr(0, start.find('\n'));
  if (LooksLikeUtf16(line, 1)) return "UTF-16 LE";
  // In big-endian order the first line ends on the zero byte of its LF.
  if (LooksLikeUtf16(line.substr(0, line.size() - line.size() % 2), 0)) return "UTF-16 BE";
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

}  // namespace corvane::cli
