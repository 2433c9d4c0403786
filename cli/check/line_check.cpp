#include "line_check.h"

#include <algorithm>

#include "characters.h"
#include "check_char.h"
#include "completion.h"

namespace corvane::cli {
namespace {

// A printable ASCII byte as it is, any other byte as \xHH, so that a CR, a
// tab or half of a double-byte character cannot garble the report. A space
// is shown as it is inside a text, as \x20 where it stands alone.
void AppendShown(char c, std::string& out, bool space_shown = false) {
  const auto byte = static_cast<unsigned char>(c);
  if ((byte > 0x20 || (space_shown && byte == 0x20)) && byte < 0x7F) {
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

void AppendPlace(std::string_view place, std::int64_t number, std::uint32_t column, std::string& report) {
  report += place;
  report += std::to_string(number);
  if (column != 0) {
    report += ':';
    report += std::to_string(column);
  }
}

// "1 line", "2 lines".
std::string Counted(std::int64_t count, std::string_view noun) {
  std::string text = std::to_string(count) + " " + std::string(noun);
  if (count != 1) text += 's';
  return text;
}

}  // namespace

void SplitColumns(std::string_view line, std::vector<std::string_view>& columns) {
  columns.clear();
  if (line.find(' ') == std::string_view::npos) return;
  std::size_t at = 0;
  while (at < line.size()) {
    const std::size_t end = std::min(line.find(' ', at), line.size());
    const std::string_view field = line.substr(at, end - at);
    if (field.size() < kCheckedLineLength) {
      // A field too short for an identifier, or none between two spaces:
      // the line is one identifier written with spaces. (The closing space
      // of a short last line ends the loop with no field after it.)
      columns.clear();
      return;
    }
    columns.push_back(field);
    at = end + 1;
  }
  if (columns.size() < 2) columns.clear();
}

std::string CheckLine(std::string_view line, SerialMode mode, std::string_view place, std::int64_t number,
                      CheckTotals& totals, std::string& report, std::uint32_t column) {
  if (column <= 1) ++totals.lines;
  ++totals.identifiers;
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
  AppendPlace(place, number, column, report);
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
  ++totals.identifiers;
  ++totals.bad;
  AppendPlace(place, number, 0, report);
  report += ": too long (";
  report += std::to_string(length);
  report += " bytes): ";
  for (const char c : start) AppendShown(c, report, true);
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
  std::string summary = Counted(totals.lines, "line") + ", ";
  if (totals.identifiers != totals.lines) summary += Counted(totals.identifiers, "identifier") + ", ";
  summary += std::to_string(totals.bad) + " bad, " + std::to_string(totals.too_short) + " too short";
  if (totals.duplicates >= 0) summary += ", " + Counted(totals.duplicates, "duplicate");
  summary += '\n';
  return summary;
}

}  // namespace corvane::cli
