// TextToInteger on any bytes against a reading that walks characters
// (single bytes below 80 hex, byte pairs from 80 on), folds each one on its
// own and takes the value modulo 2^32 digit by digit in 64 bits.
// ReadsBelowZero, the other number reading of the engine, runs on the same
// bytes under the sanitizers.
//
// Input: the text, all of it.
#include <string>
#include <vector>

#include "fuzz_input.h"
#include "number_reading.h"
#include "text_to_integer.h"

namespace {

// One character of the text after folding the GBK full-width forms: the
// ASCII byte it stands for, or 0 for a character that is none of them.
char Folded(std::string_view c) {
  if (c.size() == 1) return c[0];
  const auto lead = static_cast<unsigned char>(c[0]);
  const auto trail = static_cast<unsigned char>(c[1]);
  if (lead == 0xA3 && trail >= 0xA1 && trail <= 0xFE) return static_cast<char>(trail - 0x80);
  if (lead == 0xA1 && trail == 0xA1) return ' ';
  if (lead == 0xA1 && trail == 0xAB) return '~';
  if (lead == 0xA1 && (trail == 0xEE || trail == 0xEF)) return '*';
  return 0;
}

std::int32_t Reference(std::string_view text) {
  std::string ascii;  // one byte per character
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t width = static_cast<unsigned char>(text[i]) < 0x80 ? 1 : 2;
    if (i + width > text.size()) break;  // a lone lead byte ends the text
    ascii.push_back(Folded(text.substr(i, width)));
    i += width;
  }
  std::size_t i = ascii.find_first_not_of(" \t\n\v\f\r");
  if (i == std::string::npos) return 0;
  bool negative = false;
  if (ascii[i] == '+' || ascii[i] == '-') negative = ascii[i++] == '-';
  std::vector<int> digits;
  for (; i < ascii.size() && ascii[i] >= '0' && ascii[i] <= '9'; ++i) digits.push_back(ascii[i] - '0');
  unsigned long long remainder = 0;
  for (const int d : digits) remainder = (remainder * 10 + static_cast<unsigned>(d)) % (1ull << 32);
  if (negative) remainder = ((1ull << 32) - remainder) % (1ull << 32);
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(remainder));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::int32_t got = corvane::TextToInteger(text);
  const std::int32_t want = Reference(text);
  if (got != want) {
    corvane::fuzz::Mismatch("TextToInteger against the reference reading", std::to_string(got),
                            std::to_string(want));
  }
  const bool below_zero = corvane::ReadsBelowZero(text);
  // A text that starts with a digit reads as a number of at least 0.
  if (!text.empty() && text[0] >= '0' && text[0] <= '9') corvane::fuzz::Expect("ReadsBelowZero of a digit", !below_zero);
  return 0;
}
