/*
 * Turns the bytes of an INI file into UTF-8 by finding out their encoding first. A byte-order mark
 * decides at once and is cut off; without one, strict validation separates UTF-8 from text that
 * goes to the caller's converter. UTF-16 is decoded here unit by unit, with surrogate pairs joined
 * before they are encoded again.
 */
#include "ini_text.h"

#include <cstdint>

namespace corvane::app {
namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LeMark = "\xFF\xFE";
constexpr std::string_view kUtf16BeMark = "\xFE\xFF";

// Expects a code point up to U+10FFFF that is no surrogate; nothing is checked here, so
// Utf8FromUtf16 replaces lone surrogates before the call.
void AppendUtf8(std::string& out, std::uint32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | c >> 6));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | c >> 12));
    out.push_back(static_cast<char>(0x80 | (c >> 6 & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | c >> 18));
    out.push_back(static_cast<char>(0x80 | (c >> 12 & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c >> 6 & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

// UTF-16 code units, two bytes each in the given order; an odd last byte is dropped.
std::string Utf8FromUtf16(std::string_view bytes, bool big_endian) {
  auto unit = [&](std::size_t i) -> std::uint32_t {
    // The casts keep bytes from 0x80 up from turning negative where char is signed, which would
    // spoil the shift and the OR.
    const auto a = static_cast<unsigned char>(bytes[2 * i]), b = static_cast<unsigned char>(bytes[2 * i + 1]);
    return big_endian ? (a << 8 | b) : (b << 8 | a);
  };
  constexpr std::uint32_t kReplacement = 0xFFFD;
  std::string out;
  const std::size_t units = bytes.size() / 2;
  for (std::size_t i = 0; i < units; ++i) {
    const std::uint32_t u = unit(i);
    if (u >= 0xD800 && u < 0xDC00 && i + 1 < units && unit(i + 1) >= 0xDC00 && unit(i + 1) < 0xE000) {
      // Each half carries 10 bits: D83D DE42 gives 0x10000 + (0x3D << 10) + 0x242 = U+1F642. The
      // extra ++i then skips the low half.
      AppendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (unit(i + 1) - 0xDC00));
      ++i;
    } else {
      AppendUtf8(out, u >= 0xD800 && u < 0xE000 ? kReplacement : u);
    }
  }
  return out;
}

}  // namespace

bool IsUtf8(std::string_view bytes) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    const auto lead = static_cast<unsigned char>(bytes[i]);
    std::size_t length = 0;
    std::uint32_t c = 0, least = 0;
    if (lead < 0x80) {
      ++i;
      // From here on, `least` is the smallest code point that needs this length. C0 and C1 are no
      // valid leads, as they could only encode values below 0x80.
      continue;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2, c = lead & 0x1F, least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3, c = lead & 0x0F, least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4, c = lead & 0x07, least = 0x10000;
    } else {
      return false;
    }
    if (bytes.size() - i < length) return false;
    for (std::size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(bytes[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      c = c << 6 | (next & 0x3F);
    }
    // Catches what the lead byte alone does not show: E0 9F BF decodes to 0x7FF, below the 0x800
    // that three bytes must reach.
    if (c < least || c > 0x10FFFF || (c >= 0xD800 && c < 0xE000)) return false;
    i += length;
  }
  return true;
}

std::string IniTextInUtf8(std::string_view bytes, const std::function<std::string(std::string_view)>& ansi_to_utf8) {
  // The marks come before IsUtf8: the UTF-8 mark is itself valid UTF-8 and would stay in the text,
  // where it would stick to the first key.
  if (bytes.starts_with(kUtf8Mark)) return std::string(bytes.substr(kUtf8Mark.size()));
  if (bytes.starts_with(kUtf16LeMark)) return Utf8FromUtf16(bytes.substr(kUtf16LeMark.size()), false);
  if (bytes.starts_with(kUtf16BeMark)) return Utf8FromUtf16(bytes.substr(kUtf16BeMark.size()), true);
  if (IsUtf8(bytes)) return std::string(bytes);
  return ansi_to_utf8(bytes);
}

}  // namespace corvane::app
