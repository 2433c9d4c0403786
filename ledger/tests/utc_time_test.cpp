// --since read as a time: the forms taken, converted to UTC, and the rest refused.
#include <gtest/gtest.h>

#include "utc_time.h"

namespace corvane::ledger {
namespace {

// A bare date means midnight UTC, while a time must bring its zone. The offset is subtracted,
// carrying across days, months and years: 23:00-05:30 on 31 December is 28:30, so 04:30 on 1
// January. A fraction above zero rounds up to the next whole second, so 23:59:59,5 becomes
// midnight of the next day. The year range holds after conversion as well: 0000-01-01T00:00+01:00
// has a valid local form but falls before year 0000 in UTC.
TEST(UtcTime, DatesAndTimesWithTheirZoneInUtc) {
  struct Case {
    const char* text;
    const char* utc;  // nullptr: refused
  } cases[] = {
      {"2026-12-18", "2026-12-18T00:00:00Z"},
      {"2026-12-18T08:00Z", "2026-12-18T08:00:00Z"},
      {"2026-12-18T08:00:59Z", "2026-12-18T08:00:59Z"},
      {"2026-12-18t08:00:00z", "2026-12-18T08:00:00Z"},
      {"2026-12-18T08:00:00+08:00", "2026-12-18T00:00:00Z"},
      {"2026-12-18T08:00+0800", "2026-12-18T00:00:00Z"},
      {"2026-12-18T08:00+08", "2026-12-18T00:00:00Z"},
      {"2026-12-18T23:30:00-01:00", "2026-12-19T00:30:00Z"},
      {"2026-12-31T23:00-05:30", "2027-01-01T04:30:00Z"},
      {"2028-03-01T01:00+02:00", "2028-02-29T23:00:00Z"},  // into a leap day
      {"2026-03-01T01:00+02:00", "2026-02-28T23:00:00Z"},
      {"2026-12-18T00:00:00-00:00", "2026-12-18T00:00:00Z"},
      {"2026-12-18T08:00:00.000Z", "2026-12-18T08:00:00Z"},
      {"2026-12-18T08:00:00.001Z", "2026-12-18T08:00:01Z"},  // the ledger's next whole second
      {"2026-12-18T23:59:59,5Z", "2026-12-19T00:00:00Z"},
      {"2026-12-18T08:00:00+23:59", "2026-12-17T08:01:00Z"},
      {"0000-01-01", "0000-01-01T00:00:00Z"},
      {"9999-12-31T23:59:59Z", "9999-12-31T23:59:59Z"},
      {"2024-02-29", "2024-02-29T00:00:00Z"},
      // Refused: no zone, other forms, impossible dates and times.
      {"2026-12-18 23:59", nullptr},
      {"2026-12-18T08:00", nullptr},
      {"2026-12-18T08:00:00", nullptr},
      {"01.01.2099", nullptr},
      {"yesterday", nullptr},
      {"", nullptr},
      {"20261218", nullptr},
      {"2026-12-18Z", nullptr},
      {"2026-12-18T", nullptr},
      {"2026-12-18T08Z", nullptr},
      {"2026-12-18T08:00Z ", nullptr},
      {" 2026-12-18", nullptr},
      {"2026-12-18T08:00:00.Z", nullptr},
      {"2026-12-18T08:00+", nullptr},
      {"2026-12-18T08:00+08:", nullptr},
      {"2026-12-18T08:00+08:0", nullptr},
      {"2026-12-18T08:00+08:00:00", nullptr},
      {"2026-12-18T08:00+8", nullptr},
      {"2026-12-18T08:00+24:00", nullptr},
      {"2026-12-18T08:00+08:60", nullptr},
      {"2026-02-29", nullptr},
      {"2026-02-30", nullptr},
      {"2026-13-01", nullptr},
      {"2026-00-10", nullptr},
      {"2026-12-00", nullptr},
      {"2026-12-32", nullptr},
      {"2026-12-18T24:00Z", nullptr},
      {"2026-12-18T08:60Z", nullptr},
      {"2026-12-18T08:00:60Z", nullptr},
      {"2026-1-18", nullptr},
      {"+2026-12-18", nullptr},
      {"0000-01-01T00:00+01:00", nullptr},  // before year 0000 in UTC
      {"9999-12-31T23:00-01:00", nullptr},  // after 9999
  };
  for (const Case& c : cases) {
    const std::optional<std::string> utc = UtcTimeOf(c.text);
    if (c.utc == nullptr) {
      // The message is built only when the check fails, that is when a time came back; value_or
      // still keeps the expression valid for an empty optional.
      EXPECT_FALSE(utc) << c.text << " -> " << utc.value_or("");
    } else {
      // The fallback matches no expected time, so a wrongly refused text fails here and the report
      // says that it was refused, without reading an empty optional.
      EXPECT_EQ(utc.value_or("(refused)"), c.utc) << c.text;
    }
  }
}

}  // namespace
}  // namespace corvane::ledger
