#include "check_char.h"

#include <array>
#include <cstdint>

namespace corvane {
namespace {

// Value of one byte in the mode's alphabet; bytes outside it count 0.
// In Meid mode "a" to "f" count as "A" to "F".
constexpr int ValueOf(unsigned char byte, SerialMode mode) {
  if (byte >= '0' && byte <= '9') return byte - '0';
  if (mode == SerialMode::Meid) {
    if (byte >= 'A' && byte <= 'F') return byte - 'A' + 10;
    if (byte >= 'a' && byte <= 'f') return byte - 'a' + 10;
  }
  return 0;
}

// Sum of the digits of 2 × value written in the radix: 2v, or 2v - (radix - 1)
// once the doubled value has two digits.
constexpr int DoubledDigitSum(int value, int radix) {
  const int doubled = 2 * value;
  return doubled < radix ? doubled : doubled - (radix - 1);
}

constexpr LuhnTable MakeContributions(SerialMode mode) {
  LuhnTable table{};
  for (int b = 0; b < 256; ++b) {
    const int v = ValueOf(static_cast<unsigned char>(b), mode);
    table[0][b] = static_cast<std::uint8_t>(v);
    table[1][b] = static_cast<std::uint8_t>(DoubledDigitSum(v, RadixOf(mode)));
  }
  return table;
}

constexpr LuhnTable kImei = MakeContributions(SerialMode::Imei);
constexpr LuhnTable kMeid = MakeContributions(SerialMode::Meid);

}  // namespace

const LuhnTable& LuhnTableOf(SerialMode mode) { return mode == SerialMode::Imei ? kImei : kMeid; }

char CheckCharOf(std::string_view text, SerialMode mode) {
  if (text.size() < kMinimumBodyLength) return '\0';
  const LuhnTable& table = LuhnTableOf(mode);
  // Positions count from the left from 1: odd positions add the value,
  // even ones the digit sum of the doubled value. 64 bits cannot overflow
  // for any text that fits in memory.
  std::uint64_t sum = 0;
  const std::size_t n = text.size();
  std::size_t i = 0;
  for (; i + 1 < n; i += 2) {
    sum += table[0][static_cast<unsigned char>(text[i])];
    sum += table[1][static_cast<unsigned char>(text[i + 1])];
  }
  if (i < n) sum += table[0][static_cast<unsigned char>(text[i])];
  return CheckCharOfSum(sum, mode);
}

std::string ComputeCheckChar(std::string_view text, SerialMode mode) {
  const char c = CheckCharOf(text, mode);
  return c == '\0' ? std::string() : std::string(1, c);
}

}  // namespace corvane
