/*
 * Turns an identifier as typed into its type, parts, check characters and error text.
 * DescribeIdentifier has Compact strip the separators, then picks a reader by the compact length
 * and by whether a hexadecimal letter occurred. The readers report a misfit only through `error`,
 * from which `valid` is derived at the end. The hexadecimal and decimal MEID readers meet in
 * FillMeid, so both spellings give the same parts. MeidBytes and PseudoEsn stand apart: the caller
 * hashes between them.
 */
#include "identifier_info.h"

#include <algorithm>
#include <cstddef>
#include <optional>

#include "characters.h"
#include "check_char.h"

namespace corvane {
namespace {

constexpr std::string_view kHexDigits = "0123456789ABCDEF";
// The most that 8 and 6 hexadecimal digits hold. Ten and eight decimal digits can write more, so
// ReadMeidDecimal tests both limits before it converts.
constexpr std::uint64_t kManufacturerLimit = 0xFFFFFFFF;  // 32 bits
constexpr std::uint64_t kSerialLimit = 0xFFFFFF;          // 24 bits

bool AllDigits(std::string_view text) { return std::all_of(text.begin(), text.end(), IsDecimalDigit); }

// Letters count from upper-case 'A', so the text must be upper-cased first, as Compact does: 'C'
// gives 2 + 10 = 12.
int HexValue(char c) { return IsDecimalDigit(c) ? c - '0' : c - 'A' + 10; }

// A byte as a message shows it: 'c' when printable ASCII, else \xHH.
std::string Shown(unsigned char byte) {
  if (byte > 0x20 && byte < 0x7F) return {'\'', static_cast<char>(byte), '\''};
  std::string shown = "\\x";
  AppendHexByte(byte, shown);
  return shown;
}

// `value` in `width` digits of the radix, leading zeros included.
std::string Digits(std::uint64_t value, int width, unsigned radix) {
  std::string text(static_cast<std::size_t>(width), '0');
  // Fills from the right, lowest digit first: 703710 in width 8 gives "00703710". A value too
  // large for the width would silently lose its high digits.
  for (auto it = text.rbegin(); it != text.rend(); ++it, value /= radix) *it = kHexDigits[value % radix];
  return text;
}

std::uint64_t ValueOf(std::string_view text, unsigned radix) {
  std::uint64_t value = 0;
  for (const char c : text) value = value * radix + static_cast<unsigned>(HexValue(c));
  return value;
}

std::string WrongCheck(std::string_view what, char found, char expected) {
  std::string text = "wrong check ";
  text += what;
  text += ' ';
  text += found;
  text += ", expected ";
  text += expected;
  return text;
}

// The identifier without separators, upper case, and where the first bad
// character or decimal-only misfit lies.
struct Compacted {
  std::string text;
  // Both positions index the input as given, separators included, not `text`.
  std::optional<std::size_t> bad_at;     // the first byte that is no hexadecimal digit
  std::optional<std::size_t> letter_at;  // the first hexadecimal letter
};

Compacted Compact(std::string_view given) {
  Compacted result;
  result.text.reserve(given.size());
  for (std::size_t i = 0; i < given.size(); ++i) {
    char c = given[i];
    if (c == ' ' || c == '-') continue;
    c = UpperCaseLetter(c);
    if (!IsDecimalDigit(c) && !(c >= 'A' && c <= 'F')) {
      // `text` now holds only what came before the bad byte, so its length means nothing and
      // DescribeIdentifier must look at `bad_at` first.
      result.bad_at = i;
      return result;
    }
    if (!IsDecimalDigit(c) && !result.letter_at) result.letter_at = i;
    result.text += c;
  }
  return result;
}

void ReadImei(std::string_view compact, IdentifierInfo& info) {
  info.type = IdentifierType::Imei;
  info.body = compact.substr(0, 14);
  info.check = CheckCharOf(info.body, SerialMode::Imei);
  info.tac = compact.substr(0, 8);
  info.serial = compact.substr(8, 6);
  // With 14 digits there is nothing to compare, and the computed check is only reported. A
  // mismatch leaves the parts filled in.
  if (compact.size() == 15 && compact[14] != info.check) {
    info.error = WrongCheck("digit", compact[14], info.check);
  }
}

void ReadImeisv(std::string_view compact, IdentifierInfo& info) {
  info.type = IdentifierType::Imeisv;
  info.body = compact;
  info.tac = compact.substr(0, 8);
  info.serial = compact.substr(8, 6);
  info.svn = compact.substr(14, 2);
}

// The parts and forms of a MEID from its 14-digit hexadecimal body.
void FillMeid(std::string_view body, IdentifierInfo& info) {
  info.type = IdentifierType::Meid;
  info.body = body;
  info.check = MeidCheckChar(body);
  info.manufacturer = body.substr(0, 8);
  info.serial = body.substr(8, 6);
  // Eight hexadecimal digits reach at most 4294967295 and six at most 16777215, so widths 10 and 8
  // always suffice: AF012345 and 0ABCDE give 2936087365 and 00703710.
  info.decimal = Digits(ValueOf(info.manufacturer, 16), 10, 10) + Digits(ValueOf(info.serial, 16), 8, 10);
  info.decimal_check = CheckCharOf(info.decimal, SerialMode::Imei);
}

void ReadMeidHex(std::string_view compact, IdentifierInfo& info) {
  FillMeid(compact.substr(0, 14), info);
  if (compact.size() == 15 && compact[14] != info.check) {
    info.error = WrongCheck("character", compact[14], info.check);
  }
}

void ReadMeidDecimal(std::string_view compact, IdentifierInfo& info) {
  info.type = IdentifierType::Meid;
  const std::uint64_t manufacturer = ValueOf(compact.substr(0, 10), 10);
  const std::uint64_t serial = ValueOf(compact.substr(10, 8), 10);
  // A range error returns with the type set but the parts empty, before Digits could cut the
  // value.
  if (manufacturer > kManufacturerLimit) {
    info.error = "manufacturer code " + std::string(compact.substr(0, 10)) + " out of range (at most " +
                 std::to_string(kManufacturerLimit) + ")";
    return;
  }
  if (serial > kSerialLimit) {
    info.error = "serial " + std::string(compact.substr(10, 8)) + " out of range (at most " +
                 std::to_string(kSerialLimit) + ")";
    return;
  }
  FillMeid(Digits(manufacturer, 8, 16) + Digits(serial, 6, 16), info);
  // The 19th digit covers the decimal form, so it is compared with `decimal_check`, not with the
  // check character of the hexadecimal body.
  if (compact.size() == 19 && compact[18] != info.decimal_check) {
    info.error = WrongCheck("digit", compact[18], info.decimal_check);
  }
}

}  // namespace

std::string_view IdentifierTypeName(IdentifierType type) {
  switch (type) {
    case IdentifierType::Imei: return "IMEI";
    case IdentifierType::Imeisv: return "IMEISV";
    case IdentifierType::Meid: return "MEID";
    case IdentifierType::None: break;
  }
  return {};
}

IdentifierInfo DescribeIdentifier(std::string_view given, bool meid) {
  IdentifierInfo info;
  const Compacted compact = Compact(given);
  const std::string_view text = compact.text;
  // A misfit as "bad character 'X' at position N", counted in the input as given.
  const auto bad_character = [&](std::size_t at, std::string_view why) {
    // Shows the byte in its original case and counts from 1: in "35-14x" the x has index 5 and
    // position 6. The type stays None.
    info.error = "bad character " + Shown(static_cast<unsigned char>(given[at])) + " at position " +
                 std::to_string(at + 1);
    info.error += why;
    return info;
  };
  if (compact.bad_at) return bad_character(*compact.bad_at, "");

  switch (text.size()) {
    case 14:
    case 15:
      // A single letter makes it a MEID even without `meid`; the flag matters only for 14 or 15
      // plain digits.
      if (meid || compact.letter_at) ReadMeidHex(text, info);
      else ReadImei(text, info);
      break;
    case 16:
      if (compact.letter_at) return bad_character(*compact.letter_at, " (16 characters make an IMEISV: digits only)");
      ReadImeisv(text, info);
      break;
    case 18:
    case 19:
      if (compact.letter_at) {
        return bad_character(*compact.letter_at, " (18 or 19 characters make a decimal MEID: digits only)");
      }
      ReadMeidDecimal(text, info);
      break;
    default:
      info.error = "bad length " + std::to_string(text.size()) + " (expected 14, 15, 16, 18 or 19 characters)";
      return info;
  }
  info.valid = info.error.empty();
  return info;
}

char MeidCheckChar(std::string_view body) {
  return CheckCharOf(body, AllDigits(body) ? SerialMode::Imei : SerialMode::Meid);
}

std::array<std::uint8_t, 7> MeidBytes(std::string_view body) {
  std::array<std::uint8_t, 7> bytes{};
  // The first digit of each pair is the high half: "AF" gives 10 * 16 + 15 = 175. A short body
  // leaves the remaining bytes 0, and an unpaired last digit is ignored.
  for (std::size_t i = 0; i < bytes.size() && 2 * i + 1 < body.size(); ++i) {
    bytes[i] = static_cast<std::uint8_t>(HexValue(body[2 * i]) << 4 | HexValue(body[2 * i + 1]));
  }
  return bytes;
}

std::string PseudoEsn(const std::array<std::uint8_t, 20>& sha1_of_meid_bytes) {
  std::string pesn = "80";
  for (std::size_t i = 17; i < 20; ++i) {
    AppendHexByte(sha1_of_meid_bytes[i], pesn);
  }
  return pesn;
}

}  // namespace corvane
