#include "list_check.h"

#include <vector>

#include "valid_lines.h"

namespace corvane::cli {
namespace {

// Lines between two calls of the progress hook.
constexpr std::uint64_t kProgressLines = 65536;

}  // namespace

void CheckList(LineReader& lines, SerialMode mode, std::string_view place, std::uint32_t file, CheckTotals& totals,
               std::string& report, const ListHooks& hooks, bool common_lines) {
  std::uint64_t number = 0;
  std::string_view line;
  std::vector<std::string_view> columns;
  for (;;) {
    if (common_lines) {
      // The valid common lines first, straight from the reader's buffer;
      // the line where they stop goes the general way.
      const std::string_view held = lines.buffered();
      const char* passed = held.data();
      const std::uint64_t before = number;
      if (hooks.identity) {
        PassValidLines(passed, held.data() + held.size(), mode, [&](const char* identifier) {
          hooks.identity(std::string_view(identifier, kCheckedLineLength - 1), {file, ++number, 0});
        });
      } else {
        number += PassValidLines(passed, held.data() + held.size(), mode, [](const char*) {});
      }
      if (number != before) {
        lines.Skip(static_cast<std::size_t>(passed - held.data()));
        totals.lines += static_cast<std::int64_t>(number - before);
        totals.identifiers += static_cast<std::int64_t>(number - before);
        if (hooks.progress && number / kProgressLines != before / kProgressLines) hooks.progress(lines.bytes_done());
      }
    }
    if (!lines.Next(line)) break;
    ++number;
    const auto n = static_cast<std::int64_t>(number);
    // A zero byte makes a line bad, whatever else it holds: the list is
    // damaged or in another encoding.
    if (line.find('\0') != std::string_view::npos) {
      CheckZeroByte(place, n, totals, report);
    } else if (lines.length() > line.size()) {
      CheckTooLong(line.substr(0, kShownStart), lines.length(), place, n, totals, report);
    } else {
      SplitColumns(line, columns);
      if (columns.empty()) columns.push_back(line);
      const bool whole = columns.size() == 1;
      for (std::uint32_t c = 0; c < columns.size(); ++c) {
        const std::uint32_t column = whole ? 0 : c + 1;
        const std::string cleaned = CheckLine(columns[c], mode, place, n, totals, report, column);
        // The identity is the body: the cleaned line without its check
        // character; lines too short to be identifiers are not compared.
        if (hooks.identity && cleaned.size() >= kCheckedLineLength) {
          hooks.identity(std::string_view(cleaned).substr(0, cleaned.size() - 1), {file, number, column});
        }
      }
    }
    if (report.size() >= hooks.flush_bytes && hooks.flush) hooks.flush();
    if (hooks.progress && number % kProgressLines == 0) hooks.progress(lines.bytes_done());
  }
}

}  // namespace corvane::cli
