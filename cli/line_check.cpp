#include "line_check.h"

#include "characters.h"
#include "check_char.h"
#include "completion.h"

namespace corvane::cli {
namespace {

// A printable ASCII byte as it is, any other byte as \xHH, so that a CR, a
// tab or half of a double-byte character cannot garble the report.
void AppendShown(char c, std::string& out) {
  const auto byte = static_cast<unsigned char>(c);
  if (byte > 0x20 && byte < 0x7F) {
    out.push_back(c);
    return;
  }
  out += "\\x";
  AppendHexByte(byte, out);
}

// Whether cleaning leaves the line as it is: it holds no space, no zero
// byte and no byte of 80 hex or more. Most lines are such, and copying them
// is quicker than cleaning them byte by byte.
bool IsClean(std::string_view line) {
  for (const char c : line) {
    if (c == ' ' || c == '\0' || LeadsDoubleByte(c)) return false;
  }
  return true;
}

}  // namespace

std::string CheckLine(std::string_view line, SerialMode mode, std::string_view place, std::int64_t number,
                      CheckTotals& totals, std::string& report) {
  ++totals.lines;
  std::string cleaned = IsClean(line) ? std::string(line) : CleanLine(line);
  if (cleaned.size() < kCheckedLineLength) {
    ++totals.too_short;
    return cleaned;
  }
  const std::string_view body = std::string_view(cleaned).substr(0, cleaned.size() - 1);
  const char expected = CheckCharOf(body, mode);
  // The check character is the last byte, if that byte is a character of
  // its own: the trail byte of a double-byte character is no check
  // character, however it looks.
  const std::string_view found = std::string_view(cleaned).substr(LastCharacterStart(cleaned));
  if (found.size() == 1 && (mode == SerialMode::Meid ? UpperCaseLetter(found[0]) : found[0]) == expected) {
    return cleaned;
  }
  ++totals.bad;
  report += place;
  report += std::to_string(number);
  report += ": expected ";
  AppendShown(expected, report);
  report += ", found ";
  for (const char c : found) AppendShown(c, report);
  report += '\n';
  return cleaned;
}

void CheckTooLong(std::string_view start, std::uint64_t length, std::string_view place, std::int64_t number,
                  CheckTotals& totals, std::string& report) {
  ++totals.lines;
  ++totals.bad;
  report += place;
  report += std::to_string(number);
  report += ": too long (";
  report += std::to_string(length);
  report += " bytes): ";
  for (const char c : start) AppendShown(c, report);
  report += "...\n";
}

void CheckZeroByte(std::string_view place, std::int64_t number, CheckTotals& totals, std::string& report) {
  ++totals.lines;
  ++totals.bad;
  report += place;
  report += std::to_string(number);
  report += ": bad character \\x00\n";
}

std::string Summary(const CheckTotals& totals) {
  std::string summary = std::to_string(totals.lines) + " lines, " + std::to_string(totals.bad) + " bad, " +
                        std::to_string(totals.too_short) + " too short";
  if (totals.duplicates >= 0) {
    summary += ", ";
    summary += std::to_string(totals.duplicates);
    summary += " duplicates";
  }
  summary += '\n';
  return summary;
}

}  // namespace corvane::cli
