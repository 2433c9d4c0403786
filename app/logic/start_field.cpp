/*
 * Looks up each byte in the mode's alphabet and computes the check character only for a text that
 * passes whole; an empty text passes too.
 */
#include "start_field.h"

#include "check_char.h"

namespace corvane::app {

std::optional<std::size_t> FirstByteOutside(std::string_view text, SerialMode mode) {
  std::string_view alphabet = AlphabetOf(mode);
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (alphabet.find(text[i]) == std::string_view::npos) return i;
  }
  return std::nullopt;
}

StartFieldCheck CheckStartField(std::string_view text, SerialMode mode) {
  if (FirstByteOutside(text, mode)) return {false, {}};
  return {true, ComputeCheckChar(text, mode)};
}

}  // namespace corvane::app
