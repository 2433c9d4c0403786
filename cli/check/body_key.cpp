#include "body_key.h"

#include <bit>
#include <cstring>

#include "characters.h"

namespace corvane::cli {
namespace {

constexpr std::size_t kCommonLength = 14;

// The value of every byte as a hexadecimal digit in either case, 0x80 for
// the bytes that are none.
struct HexDigits {
  constexpr HexDigits() {
    for (int c = 0; c < 256; ++c) {
      const char upper = UpperCaseLetter(static_cast<char>(c));
      value[c] = IsDecimalDigit(static_cast<char>(c)) ? static_cast<std::uint8_t>(c - '0')
                 : upper >= 'A' && upper <= 'F'      ? static_cast<std::uint8_t>(upper - 'A' + 10)
                                                     : 0x80;
    }
  }
  std::uint8_t value[256]{};
};
constexpr HexDigits kHexDigits;

// Eight bytes as one little-endian number (the first byte lowest).
std::uint64_t LoadLittleEndian(const char* bytes) {
  std::uint64_t value = 0;
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(&value, bytes, 8);
  } else {
    for (int i = 7; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(bytes[i]);
  }
  return value;
}

// Whether the 8 bytes of `chunk` are all decimal digits: a byte below "0"
// sets bit 7 of its byte when "0" is taken away, a byte above "9" when 0x46
// is added (0x3A + 0x46 == 0x80).
constexpr bool EightDecimalDigits(std::uint64_t chunk) {
  return (((chunk + 0x4646464646464646u) | (chunk - 0x3030303030303030u)) & 0x8080808080808080u) == 0;
}

// The number that the 8 decimal digits of `chunk` (the first digit in the
// lowest byte) write: three multiplies combine pairs, then quartets, then
// the two halves.
constexpr std::uint64_t EightDigitValue(std::uint64_t chunk) {
  std::uint64_t v = chunk - 0x3030303030303030u;
  v = (v * 10) + (v >> 8);
  return (((v & 0x000000FF000000FFu) * (100 + (1000000ull << 32))) +
          (((v >> 16) & 0x000000FF000000FFu) * (1 + (10000ull << 32)))) >> 32;
}

// The key of a body of 14 to 16 bytes if they are all decimal digits.
std::uint64_t DecimalKey(std::string_view body) {
  const std::uint64_t tag = body.size() - kCommonLength + 1;
  if (body.size() == kCommonLength) {
    // Digits 0-7 and 6-13, the two loads overlapping by two bytes: the value
    // is the first eight times 10^6 and the last six.
    const std::uint64_t high = LoadLittleEndian(body.data());
    const std::uint64_t low = LoadLittleEndian(body.data() + 6);
    if (!EightDecimalDigits(high) || !EightDecimalDigits(low)) return kNotPacked;
    return TaggedKey(tag, EightDigitValue(high) * 1000000 + EightDigitValue(low) % 1000000);
  }
  std::uint64_t value = 0;
  for (const char c : body) {
    if (!IsDecimalDigit(c)) return kNotPacked;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
  }
  return TaggedKey(tag, value);
}

}  // namespace

std::uint64_t PackedBody(std::string_view body, SerialMode mode) {
  if (mode == SerialMode::Imei) {
    // 10^16 < 2^56: up to 16 digits fit the value.
    return body.size() >= kCommonLength && body.size() <= 16 ? DecimalKey(body) : kNotPacked;
  }
  if (body.size() != kCommonLength) return kNotPacked;
  std::uint64_t value = 0;
  std::uint8_t invalid = 0;
  for (const char c : body) {
    const std::uint8_t digit = kHexDigits.value[static_cast<unsigned char>(c)];
    invalid |= digit;
    value = value << 4 | digit;
  }
  return invalid & 0x80 ? kNotPacked : TaggedKey(1, value);
}

}  // namespace corvane::cli
