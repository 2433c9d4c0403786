// Times given to the ledger's commands (--since), read as times: the
// ledger records each batch's time in UTC as "YYYY-MM-DDTHH:MM:SSZ", and a
// time given in any other zone, or in a form that is no time at all, must
// not be compared with those as text.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace corvane::ledger {

// The moment that `text` names, in UTC as the ledger records times, or
// nothing when it names none. Taken: an ISO 8601 date, the start of that
// day in UTC; or a date and time with its zone, "Z" or an offset from UTC,
// seconds and their fraction optional (a fraction counts from the next whole
// second, the ledger's times being whole seconds). Years 0000 to 9999.
//
//   "2026-12-18"                  -> "2026-12-18T00:00:00Z"
//   "2026-12-18T08:00Z"           -> "2026-12-18T08:00:00Z"
//   "2026-12-18T08:00:00+08:00"   -> "2026-12-18T00:00:00Z"
//   "2026-12-18T00:30:00.5-01:00" -> "2026-12-18T01:30:01Z"
//   "2026-12-18 23:59", "18.12.2026", "yesterday", "2026-02-30" -> nothing
std::optional<std::string> UtcTimeOf(std::string_view text);

}  // namespace corvane::ledger
