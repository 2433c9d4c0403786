#include "typing.h"

namespace corvane::app {

bool AcceptsTypedChar(bool integer_mode, char32_t ch) {
  bool printable = ch >= 0x20 && ch != 0x7F;
  if (!integer_mode || !printable) return true;
  return (ch >= U'0' && ch <= U'9') || ch == U'-';
}

std::string FitPaste(std::string_view paste, std::size_t room) {
  paste = paste.substr(0, paste.find_first_of("\r\n"));
  std::size_t end = 0;
  while (end < paste.size()) {
    // A byte of 81 hex or more leads a double-byte character in GBK.
    std::size_t width = static_cast<unsigned char>(paste[end]) >= 0x81 && end + 1 < paste.size() ? 2 : 1;
    if (end + width > room) break;
    end += width;
  }
  return std::string(paste.substr(0, end));
}

}  // namespace corvane::app
