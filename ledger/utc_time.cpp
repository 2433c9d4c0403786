/*
 * Turns a date, or a date and time with its zone, into the ledger's UTC text. UtcTimeOf reads from
 * left to right with Digits and Take, which share the position `at` and advance it only on
 * success, so an optional part can be tried and passed over. The parts are summed into one moment
 * in whole seconds, shifted by the offset, and split again into calendar fields for printing.
 */
#include "utc_time.h"

#include <chrono>
#include <cstdio>

namespace corvane::ledger {
namespace {

// Reads `width` decimal digits at text[at], moving past them.
std::optional<int> Digits(std::string_view text, std::size_t& at, std::size_t width) {
  if (at + width > text.size()) return std::nullopt;
  int value = 0;
  for (std::size_t i = 0; i < width; ++i) {
    const char c = text[at + i];
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  at += width;
  return value;
}

bool Take(std::string_view text, std::size_t& at, std::string_view one_of) {
  if (at >= text.size() || one_of.find(text[at]) == std::string_view::npos) return false;
  ++at;
  return true;
}

}  // namespace

std::optional<std::string> UtcTimeOf(std::string_view text) {
  using namespace std::chrono;
  std::size_t at = 0;
  const std::optional<int> y = Digits(text, at, 4);
  if (!y || !Take(text, at, "-")) return std::nullopt;
  const std::optional<int> mo = Digits(text, at, 2);
  if (!mo || !Take(text, at, "-")) return std::nullopt;
  const std::optional<int> d = Digits(text, at, 2);
  if (!d) return std::nullopt;
  // The calendar check comes before the conversion to days, and refuses month 13, day 0 or
  // February 30.
  const year_month_day date{year{*y}, month{static_cast<unsigned>(*mo)}, day{static_cast<unsigned>(*d)}};
  if (!date.ok()) return std::nullopt;
  sys_seconds moment{sys_days{date}};
  if (at < text.size()) {
    if (!Take(text, at, "Tt")) return std::nullopt;
    const std::optional<int> h = Digits(text, at, 2);
    if (!h || *h > 23 || !Take(text, at, ":")) return std::nullopt;
    const std::optional<int> mi = Digits(text, at, 2);
    if (!mi || *mi > 59) return std::nullopt;
    int s = 0;
    if (Take(text, at, ":")) {
      const std::optional<int> read = Digits(text, at, 2);
      if (!read || *read > 59) return std::nullopt;
      s = *read;
      if (Take(text, at, ".,")) {
        bool fraction = false;
        const std::size_t first = at;
        for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) fraction = fraction || text[at] != '0';
        if (at == first) return std::nullopt;
        // Any digit but 0 moves to the next second: ".000" adds nothing, ".5" adds one. The sum
        // may be 60, which the duration arithmetic carries, so 23:59:59.5 becomes 00:00:00 of the
        // next day.
        if (fraction) ++s;
      }
    }
    moment += hours{*h} + minutes{*mi} + seconds{s};
    if (Take(text, at, "Zz")) {
      // UTC already.
    } else if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
      const bool east = text[at++] == '+';
      const std::optional<int> oh = Digits(text, at, 2);
      if (!oh || *oh > 23) return std::nullopt;
      int om = 0;
      if (at < text.size()) {
        const bool colon = Take(text, at, ":");
        const std::optional<int> read = Digits(text, at, 2);
        // Takes "+08", "+0800" and "+08:00"; without a colon the minutes must end the text.
        if (!read || *read > 59 || (!colon && at != text.size())) return std::nullopt;
        om = *read;
      }
      const seconds offset = hours{*oh} + minutes{om};
      // Zones east of UTC are ahead of it, so their offset is subtracted: 08:00+08:00 is 00:00
      // UTC.
      moment += east ? -offset : offset;
    } else {
      return std::nullopt;  // a time without its zone
    }
    if (at != text.size()) return std::nullopt;
  }
  // floor, unlike a truncating cast, gives the right day before 1970 too, and keeps the time of
  // day from being negative.
  const sys_days day_of = floor<days>(moment);
  const year_month_day utc{day_of};
  // Checked after the shift, which can leave the range: 0000-01-01T00:00+01:00 falls in the year
  // before 0000.
  if (utc.year() < year{0} || utc.year() > year{9999}) return std::nullopt;
  const hh_mm_ss time{moment - day_of};
  char out[32];
  std::snprintf(out, sizeof out, "%04d-%02u-%02uT%02d:%02d:%02dZ", static_cast<int>(utc.year()),
                static_cast<unsigned>(utc.month()), static_cast<unsigned>(utc.day()),
                static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
                static_cast<int>(time.seconds().count()));
  return std::string(out);
}

}  // namespace corvane::ledger
