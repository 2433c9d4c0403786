/*
 * Cleans or escapes text for storage, display, CSV and JSON. Four of the five public functions
 * walk the text with Decode, which yields one character or length 0 for malformed bytes; they then
 * advance by that length, or by a single byte after a failure, so the walk always ends. CsvCell
 * alone works on plain bytes, which suffices because the characters it looks for are ASCII and
 * never occur inside a multi-byte UTF-8 sequence.
 */
#include "text_safety.h"

#include <cstdint>
#include <cstdio>

namespace corvane::ledger {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

// The character that starts at text[at]: its code point and length in
// bytes, or length 0 when the bytes there are no well-formed UTF-8.
struct Character {
  char32_t code = 0;
  std::size_t length = 0;
};

Character Decode(std::string_view text, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80) return {lead, 1};
  std::size_t length = 0;
  char32_t code = 0;
  char32_t least = 0;
  // C0 and C1 are left out because they could only encode values below 0x80.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, code = lead & 0x1Fu, least = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, code = lead & 0x0Fu, least = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, code = lead & 0x07u, least = 0x10000;
  } else {
    return {};
  }
  if (at + length > text.size()) return {};
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0u) != 0x80) return {};
    // Each trail byte adds six bits: C2 9B gives 0x02 << 6 | 0x1B = 0x9B.
    code = code << 6 | (byte(i) & 0x3Fu);
  }
  // The lead byte alone cannot rule these out: E0 80 AF yields 0x2F, below the least 0x800, and ED
  // A0 80 yields the surrogate 0xD800.
  if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return {};
  return {code, length};
}

// Control characters, and the characters that reorder what follows them.
bool IsHidden(char32_t code) {
  return code < 0x20 || (code >= 0x7F && code <= 0x9F) || code == 0x061C || code == 0x200E || code == 0x200F ||
         (code >= 0x2028 && code <= 0x202E) || (code >= 0x2066 && code <= 0x2069);
}

void AppendEscape(std::string& out, const char* format, unsigned value) {
  char escaped[12];
  std::snprintf(escaped, sizeof escaped, format, value);
  out += escaped;
}

}  // namespace

bool IsStorableText(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    const Character c = Decode(text, at);
    if (c.length == 0 || c.code == 0) return false;
    at += c.length;
  }
  return true;
}

std::string StorableText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    const Character c = Decode(text, at);
    if (c.length == 0) {
      out += kReplacement;
      // Skipping one byte, not the length the lead promised, keeps what follows: E5 then x becomes
      // U+FFFD and x.
      ++at;
      continue;
    }
    if (c.code != 0) out.append(text.substr(at, c.length));
    at += c.length;
  }
  return out;
}

std::string ShownText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    const Character c = Decode(text, at);
    if (c.length == 0) {
      // The cast avoids sign extension, which would print FF as FFFFFFFF where char is signed.
      AppendEscape(out, "\\x%02X", static_cast<unsigned char>(text[at]));
      ++at;
      continue;
    }
    if (!IsHidden(c.code)) {
      out.append(text.substr(at, c.length));
    } else if (c.code < 0x80) {
      AppendEscape(out, "\\x%02X", static_cast<unsigned>(c.code));
    } else {
      AppendEscape(out, "\\u%04X", static_cast<unsigned>(c.code));
    }
    at += c.length;
  }
  return out;
}

std::string CsvCell(std::string_view text) {
  const bool formula = !text.empty() && std::string_view("=+-@\t\r").find(text.front()) != std::string_view::npos;
  if (!formula && text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
  // A formula cell is quoted even without a comma: =1+2 becomes "'=1+2".
  std::string out = formula ? "\"'" : "\"";
  for (const char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + '"';
}

std::string JsonString(std::string_view text) {
  std::string out = "\"";
  for (std::size_t at = 0; at < text.size();) {
    const Character c = Decode(text, at);
    if (c.length == 0) {
      out += kReplacement;
      ++at;
      continue;
    }
    if (c.code == '"' || c.code == '\\') {
      out += '\\';
      out += static_cast<char>(c.code);
    } else if (c.code < 0x20 || c.code == 0x7F) {
      AppendEscape(out, "\\u%04x", static_cast<unsigned>(c.code));
    } else {
      out.append(text.substr(at, c.length));
    }
    at += c.length;
  }
  return out + '"';
}

}  // namespace corvane::ledger
