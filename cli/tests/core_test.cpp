// Line checks and the progress display.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "completion.h"
#include "file_io.h"
#include "line_ends.h"
#include "line_check.h"
#include "line_split.h"
#include "progress.h"

namespace corvane::cli {
namespace {

std::string Checked(std::string_view content, SerialMode mode, CheckTotals& totals) {
  std::string report;
  LineSplitter lines(content);
  std::string_view line;
  while (lines.Next(line)) CheckLine(line, mode, "", totals.lines + 1, totals, report);
  return report + Summary(totals);
}

TEST(LineCheck, ReportsBadLinesAndCountsShortOnes) {
  struct Case {
    std::string_view content;
    SerialMode mode;
    std::string_view report;
    std::int64_t bad;
  };
  const Case cases[] = {
      {"", SerialMode::Imei, "1 line, 0 bad, 1 too short\n", 0},
      {"351458050000012\r\n", SerialMode::Imei, "1 line, 0 bad, 0 too short\n", 0},
      {"351458050000012\r\n351458050000013\r\n\r\n1234\r\n", SerialMode::Imei,
       "2: expected 2, found 3\n4 lines, 1 bad, 2 too short\n", 1},
      // Lines are cleaned as completion cleans them before they are checked.
      {"35145 805000001 2\r\n3514580500\xA1\xA1""00012", SerialMode::Imei, "2 lines, 0 bad, 0 too short\n", 0},
      // A zero byte cuts its line: what is left is too short.
      {std::string_view("351458050000012\r\n3514\0""58050000012", 31), SerialMode::Imei,
       "2 lines, 0 bad, 1 too short\n", 0},
      // A CR before the separator stays in the line and is its last byte.
      {"35145805000001\r\r\n", SerialMode::Imei, "1: expected 2, found \\x0D\n1 line, 1 bad, 0 too short\n", 1},
      {"A00000000023299\r\na00000000023299\r\nAF0123450ABCDEc\r\nAF0123450ABCDE1\r\n", SerialMode::Meid,
       "4: expected C, found 1\n4 lines, 1 bad, 0 too short\n", 1},
      // The last character counts in either case only when it is a single
      // byte: the trail byte "a" of the double-byte character 81 61 is no
      // check character, though A00000000000C and 81 have the check "A".
      {"A00000000000C0a\r\nA00000000000C\x81" "a\r\n", SerialMode::Meid,
       "2: expected A, found \\x81a\n2 lines, 1 bad, 0 too short\n", 1},
      // 16 bytes: the check character of the first 15.
      {"3514580500000120\r\n3514580500000124\r\n", SerialMode::Imei, "2: expected 0, found 4\n2 lines, 1 bad, 0 too short\n", 1},
  };
  for (const Case& c : cases) {
    CheckTotals totals;
    EXPECT_EQ(Checked(c.content, c.mode, totals), c.report) << c.content;
    EXPECT_EQ(totals.bad, c.bad);
  }
}

TEST(LineCheck, SplitsTheColumnsThatGenerateWrites) {
  struct Case {
    std::string_view line;
    std::vector<std::string_view> columns;
  };
  const Case cases[] = {
      {"351458050000012", {}},
      {"351458050000012 351458050000020", {"351458050000012", "351458050000020"}},
      // A short last line ends with a space.
      {"351458050000012 351458050000020 ", {"351458050000012", "351458050000020"}},
      {"351458050000012 ", {}},
      {"351458050000012 351458050000020  ", {}},
      // One identifier written with spaces, or a field too short.
      {"35145 805000001 2", {}},
      {"351458050000012 35145805000002", {}},
      {"35145805000001 351458050000020", {}},
      {"351458050000012  351458050000020", {}},
      {" 351458050000012 351458050000020", {}},
      {"A0000000002329F a0000000002329f 3514580500000120", {"A0000000002329F", "a0000000002329f", "3514580500000120"}},
  };
  std::vector<std::string_view> columns{"left over"};
  for (const Case& c : cases) {
    SplitColumns(c.line, columns);
    EXPECT_EQ(columns, c.columns) << c.line;
  }
}

TEST(LineCheck, ReportsAColumnAsLineColonColumn) {
  CheckTotals totals;
  std::string report;
  CheckLine("351458050000012", SerialMode::Imei, "a.txt:", 4, totals, report, 1);
  CheckLine("351458050000023", SerialMode::Imei, "a.txt:", 4, totals, report, 2);
  CheckLine("351458050000038", SerialMode::Imei, "a.txt:", 5, totals, report, 0);
  EXPECT_EQ(report + Summary(totals), "a.txt:4:2: expected 0, found 3\n2 lines, 3 identifiers, 1 bad, 0 too short\n");
  totals.duplicates = 1;
  totals.identifiers = totals.lines = 1;
  EXPECT_EQ(Summary(totals), "1 line, 1 bad, 0 too short, 1 duplicate\n");
}

struct FakeClock {
  Progress::Clock::time_point now{};
  void Advance(int ms) { now += std::chrono::milliseconds(ms); }
};

TEST(Progress, ShownOnlyOnATerminalAfterASecond) {
  for (const bool terminal : {false, true}) {
    FakeClock clock;
    std::string shown;
    Progress progress("generate", "entries", terminal, [&](std::string_view s) { shown += s; },
                      [&] { return clock.now; });
    progress.Update(10, 100);
    clock.Advance(900);
    progress.Update(50, 100);
    EXPECT_EQ(shown, "");
    clock.Advance(200);
    progress.Update(60, 100);
    progress.Update(70, 100);  // too soon to redraw
    clock.Advance(300);
    progress.Update(80, 200);
    progress.Finish();
    EXPECT_EQ(shown, terminal ? "\rcorvane: generate 60% (60 of 100 entries)"
                                "\rcorvane: generate 40% (80 of 200 entries)"
                                "\rcorvane: generate 40% (80 of 200 entries)\n"
                              : "");
  }
}

TEST(Progress, CountsWithoutATotal) {
  FakeClock clock;
  std::string shown;
  Progress progress("complete", "bytes", true, [&](std::string_view s) { shown += s; }, [&] { return clock.now; });
  clock.Advance(1000);
  progress.Update(4096, -1);
  progress.Finish();
  EXPECT_EQ(shown, "\rcorvane: complete 4096 bytes\rcorvane: complete 4096 bytes\n");
}

TEST(Progress, QuickJobStaysSilent) {
  FakeClock clock;
  std::string shown;
  Progress progress("check", "bytes", true, [&](std::string_view s) { shown += s; }, [&] { return clock.now; });
  clock.Advance(999);
  progress.Update(100, 100);
  progress.Finish();
  EXPECT_EQ(shown, "");
}

}  // namespace
}  // namespace corvane::cli
