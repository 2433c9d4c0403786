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
  std::int64_t duplicates = -1;  // not counted unless 0 or more
};

// Checks one input line, cleaned as completion cleans it. For a bad line
// appends "PLACELINE: expected C, found D" and a newline to `report`, where
// PLACE is "FILE:" or empty. D is the line's last character, both bytes of it when it is a
// double-byte character, which never matches. MEID letters count in either
// case.
//
//   "351458050000012" Imei -> fine
//   "351458050000013" Imei -> "7: expected 2, found 3"
//   "a00000000023299" Meid -> fine (the letters count in either case)
// Returns the cleaned line.
std::string CheckLine(std::string_view line, SerialMode mode, std::string_view place, std::int64_t number,
                      CheckTotals& totals, std::string& report);

// Counts a line that is too long to be held, of which `start` is the first
// bytes and `length` the full length, as bad, and appends
// "PLACELINE: too long (LENGTH bytes): START..." and a newline to `report`.
void CheckTooLong(std::string_view start, std::uint64_t length, std::string_view place, std::int64_t number,
                  CheckTotals& totals, std::string& report);

// Counts a line that holds a zero byte as bad, and appends
// "PLACELINE: bad character \x00" and a newline to `report`.
void CheckZeroByte(std::string_view place, std::int64_t number, CheckTotals& totals, std::string& report);

// "N lines, M bad, K too short" and, when duplicates are counted,
// ", D duplicates", with a newline.
std::string Summary(const CheckTotals& totals);

}  // namespace corvane::cli
