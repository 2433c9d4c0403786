// The lines of one input of `corvane check`, each judged and every fault
// reported. The valid common line (valid_lines.h), which most lines of a
// real list are, passes in a tight loop straight from the reader's buffer;
// every other line goes through the general way (line_check.h), which
// finds and reports its fault. Both ways count, report and collect the
// same.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "duplicate_finder.h"
#include "line_check.h"
#include "line_reader.h"
#include "serial_mode.h"

namespace corvane::cli {

struct ListHooks {
  // Takes each identifier's body (the cleaned identifier without its check
  // character) and place, for --duplicates; empty when not needed.
  std::function<void(std::string_view body, const LinePlace& place)> identity;
  // Writes out the report gathered so far, called once it holds
  // `flush_bytes` or more.
  std::function<void()> flush;
  std::size_t flush_bytes = std::size_t{1} << 20;
  // Shows how far the input has been read (bytes of lines given), every
  // 65536 lines.
  std::function<void(std::uint64_t bytes_done)> progress;
};

// Checks every line that `lines` gives, as input number `file`, naming it
// by `place` ("FILE:" or empty) in reports, which go to `report`; counts in
// `totals`. `common_lines` off sends every line the general way (for the
// tests that hold the two ways against each other).
void CheckList(LineReader& lines, SerialMode mode, std::string_view place, std::uint32_t file, CheckTotals& totals,
               std::string& report, const ListHooks& hooks, bool common_lines = true);

}  // namespace corvane::cli
