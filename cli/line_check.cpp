#include "line_check.h"

#include "check_char.h"
#include "completion.h"

namespace corvane::cli {
namespace {

char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// A printable ASCII byte as it is, any other byte as \xHH, so that a CR, a
// tab or half of a double-byte character cannot garble the report.
void AppendShown(char c, std::string& out) {
  const auto byte = static_cast<unsigned char>(c);
  if (byte > 0x20 && byte < 0x7F) {
    out.push_back(c);
    return;
  }
  constexpr char kHex[] = "0123456789ABCDEF";
  out += "\\x";
  out.push_back(kHex[byte >> 4]);
  out.push_back(kHex[byte & 0xF]);
}

}  // namespace

bool LineSplitter::Next(std::string_view& line) {
  if (done_) return false;
  const std::size_t end = content_.find("\r\n", position_);
  if (end == std::string_view::npos) {
    line = content_.substr(position_);
    position_ = content_.size();
    done_ = true;
  } else {
    line = content_.substr(position_, end - position_);
    position_ = end + 2;
    done_ = position_ == content_.size();  // a final CR LF starts no line
  }
  if (const std::size_t zero = line.find('\0'); zero != std::string_view::npos) line = line.substr(0, zero);
  return true;
}

void CheckLine(std::string_view line, SerialMode mode, std::int64_t number, CheckTotals& totals,
               std::string& report) {
  ++totals.lines;
  const std::string cleaned = CleanLine(line);
  if (cleaned.size() < kCheckedLineLength) {
    ++totals.too_short;
    return;
  }
  const std::string_view body = std::string_view(cleaned).substr(0, cleaned.size() - 1);
  const char expected = CheckCharOf(body, mode);
  const char found = cleaned.back();
  const bool good = mode == SerialMode::Meid ? UpperAscii(found) == expected : found == expected;
  if (good) return;
  ++totals.bad;
  report += std::to_string(number);
  report += ": expected ";
  AppendShown(expected, report);
  report += ", found ";
  AppendShown(found, report);
  report += '\n';
}

std::string Summary(const CheckTotals& totals) {
  return std::to_string(totals.lines) + " lines, " + std::to_string(totals.bad) + " bad, " +
         std::to_string(totals.too_short) + " too short\n";
}

}  // namespace corvane::cli
