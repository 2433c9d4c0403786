/*
 * Filters text on its way into an edit field, one character at a time and without keeping state.
 * FitTypedText puts its characters through IsPrintable and AcceptsTypedChar, while FitPaste cuts
 * by line break and length alone. Room is counted in bytes, not characters.
 */
#include "typing.h"

#include "characters.h"

namespace corvane::app {

bool IsPrintable(std::string_view ch) {
  if (ch.size() != 1) return !ch.empty();
  // Where char is signed, a byte from 80 (hexadecimal) up would be negative and compare as below
  // 0x20 without this cast.
  auto byte = static_cast<unsigned char>(ch.front());
  return byte >= 0x20 && byte != 0x7F;
}

bool AcceptsTypedChar(std::string_view ch, bool integer_mode, std::size_t room) {
  if (!IsPrintable(ch)) return true;
  if (integer_mode && ch != "-" && !(ch.size() == 1 && ch.front() >= '0' && ch.front() <= '9')) return false;
  return ch.size() <= room;
}

std::string FitTypedText(std::string_view text, bool integer_mode, std::size_t room, LeadByteTest is_lead) {
  std::string kept;
  for (std::size_t i = 0, width = 0; i < text.size(); i += width) {
    width = CharacterWidthAt(text, i, is_lead);
    std::string_view ch = text.substr(i, width);
    if (width == 1 && is_lead(static_cast<unsigned char>(ch.front()))) break;  // a lone lead byte ends it
    // IsPrintable is asked separately because AcceptsTypedChar lets control characters through
    // whatever the room. With them gone, kept never outgrows room and the subtraction cannot wrap.
    if (IsPrintable(ch) && AcceptsTypedChar(ch, integer_mode, room - kept.size())) kept += ch;
  }
  return kept;
}

std::string FitPaste(std::string_view paste, std::size_t room, LeadByteTest is_lead) {
  // Without a line break find_first_of gives npos, and substr then takes the whole text.
  paste = paste.substr(0, paste.find_first_of("\r\n"));
  std::size_t end = 0;
  while (end < paste.size()) {
    std::size_t width = CharacterWidthAt(paste, end, is_lead);
    // Ends at the first character that does not fit, where FitTypedText would skip it and try the
    // next.
    if (end + width > room) break;
    end += width;
  }
  return std::string(paste.substr(0, end));
}

}  // namespace corvane::app
