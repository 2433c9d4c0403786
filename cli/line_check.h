// `corvane check`: whether the last character of each line is the check
// character of the bytes before it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "serial_mode.h"

namespace corvane::cli {

// Lines of at least this many bytes (after cleaning) are checked: a body of
// 14 bytes and its check character.
inline constexpr std::size_t kCheckedLineLength = 15;

struct CheckTotals {
  std::int64_t lines = 0;
  std::int64_t bad = 0;
  std::int64_t too_short = 0;
};

// Splits a content into input lines as completion does: at CR LF, a final
// CR LF absorbed, the empty content one empty line, each line cut at its
// first zero byte.
class LineSplitter {
 public:
  explicit LineSplitter(std::string_view content) : content_(content) {}
  bool Next(std::string_view& line);
  std::size_t bytes_done() const { return position_; }

 private:
  std::string_view content_;
  std::size_t position_ = 0;
  bool done_ = false;
};

// Checks one input line, cleaned as completion cleans it. Returns true for a
// line that is too short or correct; for a bad line appends
// "LINE: expected C, found D" with its CR LF-free newline to `report`.
// MEID letters count in either case.
//
//   "351458050000012" Imei -> fine
//   "351458050000013" Imei -> "7: expected 2, found 3"
//   "a00000000023299" Meid -> fine (the letters count in either case)
void CheckLine(std::string_view line, SerialMode mode, std::int64_t number, CheckTotals& totals,
               std::string& report);

// "N lines, M bad, K too short" with a newline.
std::string Summary(const CheckTotals& totals);

}  // namespace corvane::cli
