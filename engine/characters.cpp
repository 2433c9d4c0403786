#include "characters.h"

namespace corvane {

std::string UpperCaseLetters(std::string_view text) {
  std::string out(text);
  for (std::size_t i = 0; i < out.size(); i += CharacterWidthAt(out, i)) {
    out[i] = UpperCaseLetter(out[i]);  // a lead byte is never a letter
  }
  return out;
}

}  // namespace corvane
