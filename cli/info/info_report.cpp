/*
 * Turns what is known about an identifier into a report, either labelled lines of text or one JSON
 * object on a line. Add has the identifier described, AddTooLong makes up a description that holds
 * only an error, and both go through Append, which works out the pseudo-ESN, picks the format and
 * keeps the counts. Reports are appended to the caller's string, which the caller writes out and
 * clears. The counts carry over between calls: one decides on the blank line between text reports,
 * the other gathers the invalid identifiers.
 */
#include "info_report.h"

#include <algorithm>
#include <initializer_list>
#include <optional>

#include "characters.h"
#include "identifier_info.h"

namespace corvane::cli {
namespace {

constexpr std::size_t kLabelWidth = 15;

using Value = std::optional<std::string_view>;

Value Optional(std::string_view text) { return text.empty() ? Value() : Value(text); }
// Takes the character by reference because the view points at it; with a copy the view would
// dangle on return.
Value Optional(const char& c) { return c == '\0' ? Value() : Value(std::string_view(&c, 1)); }

void AppendJsonString(std::string_view text, std::string& out) {
  out += '"';
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte >= 0x20 && byte < 0x7F) {
      out += c;
    } else {
      // Each byte is escaped by itself as the code point of the same number, so a two-byte UTF-8
      // character gives two escapes and the output stays ASCII.
      out += "\\u00";
      AppendHexByte(byte, out);
    }
  }
  out += '"';
}

void AppendJsonValue(Value value, std::string& out) {
  if (value) AppendJsonString(*value, out);
  else out += "null";
}

// `text` with every byte that is not printable ASCII as \xHH.
void AppendShown(std::string_view text, std::string& out) {
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7F) {
      out += c;
    } else {
      out += "\\x";
      AppendHexByte(byte, out);
    }
  }
}

// `text` cut after the given numbers of characters, the pieces joined by
// `separator`, then the check character: 35-145805-000001-2.
std::string Grouped(std::string_view text, std::initializer_list<std::size_t> sizes, char separator, char check) {
  std::string grouped;
  for (const std::size_t size : sizes) {
    // Sizes left over are ignored, so 2, 6, 6, 2 serves both an IMEI of 14 digits and an IMEISV of
    // 16.
    if (text.empty()) break;
    if (!grouped.empty()) grouped += separator;
    grouped += text.substr(0, size);
    // remove_prefix past the end is undefined, hence the limit for a short last piece.
    text.remove_prefix(std::min(size, text.size()));
  }
  if (check != '\0') {
    grouped += separator;
    grouped += check;
  }
  return grouped;
}

void AppendLine(std::string_view label, std::string_view value, std::string& out) {
  out += label;
  // A label must not be longer than kLabelWidth, or the unsigned subtraction wraps to a huge
  // count. "hexadecimal" has 11 characters and gets 4 spaces.
  out.append(kLabelWidth - label.size(), ' ');
  out += value;
  out += '\n';
}

void AppendText(std::string_view given, const IdentifierInfo& info, std::string_view pesn, std::string& out) {
  out += "input";
  out.append(kLabelWidth - 5, ' ');
  AppendShown(given, out);
  out += '\n';
  const std::string_view type = IdentifierTypeName(info.type);
  AppendLine("type", type.empty() ? "unknown" : type, out);
  AppendLine("valid", info.valid ? "yes" : "no: " + info.error, out);
  // Without a body there are no parts to show; the reports of AddTooLong end here.
  if (info.body.empty()) return;
  switch (info.type) {
    case IdentifierType::Imei:
    case IdentifierType::Imeisv:
      AppendLine(type, Grouped(info.body, {2, 6, 6, 2}, '-', info.check), out);
      AppendLine("TAC", info.tac, out);
      AppendLine("serial", info.serial, out);
      if (info.check != '\0') AppendLine("check digit", std::string_view(&info.check, 1), out);
      if (!info.svn.empty()) AppendLine("SVN", info.svn, out);
      break;
    case IdentifierType::Meid:
      AppendLine("hexadecimal", Grouped(info.body, {2, 2, 2, 2, 2, 2, 2}, ' ', info.check), out);
      // The groups cover 10 digits of manufacturer code and 8 of serial: AF0123450ABCDE reads
      // 29360 87365 0070 3710, then its check digit 0.
      AppendLine("decimal", Grouped(info.decimal, {5, 5, 4, 4}, ' ', info.decimal_check), out);
      AppendLine("manufacturer", info.manufacturer, out);
      AppendLine("serial", info.serial, out);
      AppendLine("pseudo-ESN", pesn, out);
      break;
    case IdentifierType::None:
      break;
  }
}

void AppendJson(std::string_view given, const IdentifierInfo& info, std::string_view pesn, std::string& out) {
  const Value values[] = {
      given,
      Optional(IdentifierTypeName(info.type)),
      Value(),  // valid: a boolean
      Optional(info.error),
      Optional(info.body),
      Optional(info.check),
      Optional(info.tac),
      Optional(info.manufacturer),
      Optional(info.serial),
      Optional(info.svn),
      Optional(info.decimal),
      Optional(info.decimal_check),
      Optional(pesn),
  };
  // Guards the number of values only; their order has to be kept in step with kInfoJsonKeys by
  // hand.
  static_assert(std::size(values) == std::size(kInfoJsonKeys));
  out += '{';
  for (std::size_t i = 0; i < std::size(values); ++i) {
    if (i != 0) out += ',';
    out += '"';
    out += kInfoJsonKeys[i];
    out += "\":";
    if (kInfoJsonKeys[i] == "valid") out += info.valid ? "true" : "false";
    else AppendJsonValue(values[i], out);
  }
  out += "}\n";
}

}  // namespace

void InfoReport::Add(std::string_view given, std::string& out) { Append(given, DescribeIdentifier(given, meid_), out); }

void InfoReport::AddTooLong(std::string_view start, std::uint64_t length, std::string& out) {
  IdentifierInfo info;
  info.valid = false;
  info.error = "too long: " + std::to_string(length) + " bytes";
  Append(start, info, out);
}

void InfoReport::Append(std::string_view given, const IdentifierInfo& info, std::string& out) {
  std::string pesn;
  if (info.type == IdentifierType::Meid && !info.body.empty()) {
    const std::array<std::uint8_t, 7> bytes = MeidBytes(info.body);
    pesn = PseudoEsn(sha1_(bytes));
  }
  if (json_) {
    AppendJson(given, info, pesn, out);
  } else {
    // The blank line goes before every report but the first, so the output does not end with one.
    if (count_ != 0) out += '\n';
    AppendText(given, info, pesn, out);
  }
  ++count_;
  if (!info.valid) ++invalid_;
}

}  // namespace corvane::cli
