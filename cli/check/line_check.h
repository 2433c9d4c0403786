// `corvane check`: whether the last character of each line is the check
// character of the bytes before it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "serial_mode.h"

namespace corvane::cli {

// Lines of at least this many bytes (after cleaning) are checked: a body of
// 14 bytes and its check character.
inline constexpr std::size_t kCheckedLineLength = 15;

struct CheckTotals {
  std::int64_t lines = 0;
  std::int64_t identifiers = 0;  // lines read whole and columns
  std::int64_t bad = 0;
  std::int64_t too_short = 0;
  std::int64_t duplicates = -1;  // not counted unless 0 or more
};

// The columns of a line as `generate` writes several identifiers to a line:
// two or more fields separated by ASCII spaces (a short last line ends with
// one), each of at least kCheckedLineLength bytes, so each a whole
// identifier. Sets `columns` to them, or to nothing for a line that is read
// whole: one identifier, even one written with spaces in it.
//
//   "351458050000012 351458050000020 " -> "351458050000012", "351458050000020"
//   "35145805 000001 2"                -> nothing
void SplitColumns(std::string_view line, std::vector<std::string_view>& columns);

// Checks one input line, or one column of it (1-based; 0 for a line read
// whole, and only column 0 or 1 counts a line), cleaned as completion cleans
// it. For a bad line appends "PLACELINE: expected C, found D" (or
// "PLACELINE:COLUMN: ...") and a newline to `report`, where PLACE is "FILE:"
// or empty. D is the line's last character, both bytes of it when it is a
// double-byte character, which never matches. MEID letters count in either
// case.
//
//   "351458050000012" Imei -> fine
//   "351458050000013" Imei -> "7: expected 2, found 3"
//   "a00000000023299" Meid -> fine (the letters count in either case)
// Returns the cleaned line.
std::string CheckLine(std::string_view line, SerialMode mode, std::string_view place, std::int64_t number,
                      CheckTotals& totals, std::string& report, std::uint32_t column = 0);

// Counts a line that is too long to be held, of which `start` is the first
// bytes and `length` the full length, as bad, and appends
// "PLACELINE: too long (LENGTH bytes): START..." and a newline to `report`;
// the start shows spaces as they are.
void CheckTooLong(std::string_view start, std::uint64_t length, std::string_view place, std::int64_t number,
                  CheckTotals& totals, std::string& report);

// Counts a line that holds a zero byte as bad, and appends
// "PLACELINE: bad character \x00" and a newline to `report`.
void CheckZeroByte(std::string_view place, std::int64_t number, CheckTotals& totals, std::string& report);

// "N lines, M bad, K too short" and, when duplicates are counted,
// ", D duplicates", with a newline; a count of 1 takes the singular ("1
// line"). When lines held several identifiers, the identifiers are counted
// after the lines ("3 lines, 9 identifiers, ...") and M counts identifiers.
std::string Summary(const CheckTotals& totals);

}  // namespace corvane::cli
