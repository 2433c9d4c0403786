#include "characters.h"

namespace corvane {

std::string UpperCaseLetters(std::string_view text) {
  std::string out(text);
  for (std::size_t i = 0; i < out.size(); i += CharacterWidthAt(out, i)) {
    out[i] = UpperCaseLetter(out[i]);  // a lead byte is never a letter
  }
  return out;
}

std::size_t LastCharacterStart(std::string_view text) {
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); i += CharacterWidthAt(text, i)) start = i;
  return start;
}

}  // namespace corvane
