#include "body_key.h"

#include <bit>
#include <cstring>

#include "characters.h"

namespace corvane::cli {
namespace {

constexpr std::size_t kCommonLength = 14;

// The value of one hexadecimal digit in either case, or -1.
constexpr int HexDigitValue(char c) {
  if (IsDecimalDigit(c)) return c - '0';
  const char upper = UpperCaseLetter(c);
  return upper >= 'A' && upper <= 'F' ? upper - 'A' + 10 : -1;
}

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

// The 8 decimal digits of `chunk` (first digit in the lowest byte) as a
// number, or nothing if one of the bytes is not a digit. Three multiplies
// combine pairs, then quartets, then the two halves.
std::optional<std::uint64_t> EightDecimalDigits(std::uint64_t chunk) {
  // A byte below "0" sets bit 7 of its byte when "0" is taken away, a byte
  // above "9" when 0x46 is added (0x3A + 0x46 == 0x80).
  if ((((chunk + 0x4646464646464646u) | (chunk - 0x3030303030303030u)) & 0x8080808080808080u) != 0) {
    return std::nullopt;
  }
  std::uint64_t v = chunk - 0x3030303030303030u;
  v = (v * 10) + (v >> 8);
  v = (((v & 0x000000FF000000FFu) * (100 + (1000000ull << 32))) +
       (((v >> 16) & 0x000000FF000000FFu) * (1 + (10000ull << 32)))) >> 32;
  return v;
}

std::optional<std::uint64_t> Decimal(std::string_view body) {
  if (body.size() == kCommonLength) {
    // Digits 0-7 and 6-13, the two loads overlapping by two bytes.
    const auto high = EightDecimalDigits(LoadLittleEndian(body.data()));
    const auto low = EightDecimalDigits(LoadLittleEndian(body.data() + 6));
    if (!high || !low) return std::nullopt;
    // The low load holds digits 6-13: the top 8 digits (0-7) times 10^6,
    // plus digits 8-13, which are `low` without its two leading digits.
    return *high * 1000000 + *low % 1000000;
  }
  std::uint64_t value = 0;
  for (const char c : body) {
    if (!IsDecimalDigit(c)) return std::nullopt;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
  }
  return value;
}

}  // namespace

std::optional<std::uint64_t> PackedBody(std::string_view body, SerialMode mode) {
  if (mode == SerialMode::Imei) {
    // 10^16 < 2^56: up to 16 digits fit the value.
    if (body.size() < kCommonLength || body.size() > 16) return std::nullopt;
    const auto value = Decimal(body);
    if (!value) return std::nullopt;
    return TaggedKey(body.size() - kCommonLength + 1, *value);
  }
  if (body.size() != kCommonLength) return std::nullopt;
  std::uint64_t value = 0;
  for (const char c : body) {
    const int digit = HexDigitValue(c);
    if (digit < 0) return std::nullopt;
    value = value << 4 | static_cast<std::uint64_t>(digit);
  }
  return TaggedKey(1, value);
}

}  // namespace corvane::cli
