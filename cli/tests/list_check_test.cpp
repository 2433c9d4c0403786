// corvane check's lines: the valid common lines' loop passes exactly the
// lines that it should, and with it every list gives the same reports,
// counts and identities as the general way alone, with a line that breaks
// the common shape at every byte position and with every byte there.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "check_char.h"
#include "list_check.h"
#include "valid_lines.h"

namespace corvane::cli {
namespace {

struct Outcome {
  std::string report;      // with a mark at each flush
  std::string identities;  // body and place of each, one a line
  std::string counts;
  int progress_calls = 0;
  friend bool operator==(const Outcome&, const Outcome&) = default;
};

Outcome Check(std::string_view content, SerialMode mode, bool common, std::size_t block = std::size_t{1} << 16) {
  Outcome outcome;
  std::size_t at = 0;
  LineReader lines(
      [&](char* data, std::size_t size) {
        const std::size_t n = std::min(size, content.size() - at);
        content.copy(data, n, at);
        at += n;
        return n;
      },
      block);
  std::string report;
  ListHooks hooks;
  hooks.identity = [&](std::string_view body, const LinePlace& place) {
    outcome.identities += std::string(body) + " " + std::to_string(place.file) + ":" + std::to_string(place.line) +
                          ":" + std::to_string(place.column) + "\n";
  };
  hooks.flush = [&] {
    outcome.report += report + "|flush|";
    report.clear();
  };
  hooks.flush_bytes = 100;
  hooks.progress = [&](std::uint64_t) { ++outcome.progress_calls; };
  CheckTotals totals;
  CheckList(lines, mode, "f:", 2, totals, report, hooks, common);
  outcome.report += report;
  outcome.counts = Summary(totals);
  return outcome;
}

// The number of lines that the loop passes from the start of `content`,
// with a fence behind it that no loop may take for a line; each call must
// name the start of the next line.
std::uint64_t Passed(std::string_view content, SerialMode mode) {
  const std::string fenced = std::string(content) + std::string(kValidLineReach, '\x80');
  std::vector<std::size_t> starts = {0};
  for (std::size_t at = content.find('\n'); at != std::string_view::npos; at = content.find('\n', at + 1)) {
    starts.push_back(at + 1);
  }
  const char* in = fenced.data();
  std::size_t called = 0;
  const std::uint64_t lines = PassValidLines(in, fenced.data() + content.size(), mode, [&](const char* line) {
    ASSERT_LT(called, starts.size());
    EXPECT_EQ(line - fenced.data(), static_cast<std::ptrdiff_t>(starts[called]));
    ++called;
  });
  EXPECT_EQ(called, lines);
  EXPECT_EQ(in - fenced.data(), static_cast<std::ptrdiff_t>(starts[called]));
  return lines;
}

TEST(ValidLines, PassesOnlyValidIdentifiersOfFifteenCharacters) {
  const std::string four_crlf = "351458050000012\r\n351458050000020\r\n351458050000038\r\n351458050000046\r\n";
  const std::string four_lf = "351458050000012\n351458050000020\n351458050000038\n351458050000046\n";
  // (content, mode, lines passed)
  const struct {
    std::string content;
    SerialMode mode;
    std::uint64_t lines;
  } cases[] = {
      {"351458050000012\r\n", SerialMode::Imei, 1},
      {"351458050000012\n", SerialMode::Imei, 0},  // fewer than kValidLineReach bytes: the general way
      {"351458050000012\nX", SerialMode::Imei, 1},
      {"351458050000013\r\n", SerialMode::Imei, 0},
      {"351458050000012\r\r\n", SerialMode::Imei, 0},
      {"351458050000012\rX\n", SerialMode::Imei, 0},
      {"35145805000001\r\n\r\n", SerialMode::Imei, 0},
      {"3514580500000122\r\n", SerialMode::Imei, 0},
      {" 351458050000012\n", SerialMode::Imei, 0},
      {"A00000000023299\r\n", SerialMode::Imei, 0},
      {four_crlf + four_crlf + "351458050000013\r\n" + four_crlf, SerialMode::Imei, 8},
      {four_lf + four_crlf + four_lf + "\n", SerialMode::Imei, 12},
      {four_lf + four_lf + four_lf.substr(0, 15), SerialMode::Imei, 8},
      {four_lf + four_lf.substr(0, 16), SerialMode::Imei, 4},
      {"A00000000023299\r\na00000000023299\nAF0123450ABCDEC\naf0123450abcdec\r\n\r\n", SerialMode::Meid, 4},
      {"A0000000002329A\r\n", SerialMode::Meid, 0},
      {"G00000000023299\r\n", SerialMode::Meid, 0},
      {"351458050000012\r\n", SerialMode::Meid, 0},  // the MEID check character of this body is another
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.content);
    EXPECT_EQ(Passed(c.content, c.mode), c.lines);
  }
}

// Valid identifiers, their bodies spread over the alphabet so that the
// sums differ from line to line.
std::string Identifier(int i, SerialMode mode) {
  std::string body;
  for (int j = 0; j < 14; ++j) {
    const int digit = (i * 7 + j * 3 + i * j) % (mode == SerialMode::Imei ? 10 : 22);
    body += "0123456789ABCDEFabcdef"[digit];
  }
  return body + CheckCharOf(body, mode);
}

TEST(ListCheck, ALineBrokenAtEveryPositionWithEveryByte) {
  for (const SerialMode mode : {SerialMode::Imei, SerialMode::Meid}) {
    for (const std::string_view end : {"\r\n", "\n"}) {
      // The broken line stands at each place in a group of four.
      for (int before = 0; before < 4; ++before) {
        std::string head;
        for (int i = 0; i < before; ++i) head += Identifier(i, mode) + std::string(end);
        std::string tail;
        for (int i = 0; i < 6; ++i) tail += Identifier(i + 10, mode) + std::string(end);
        const std::string line = Identifier(before + 50, mode) + std::string(end);
        for (std::size_t position = 0; position <= line.size(); ++position) {
          for (int byte = 0; byte < 256; ++byte) {
            // Past the line end: one byte more, before the line end.
            const std::size_t at = position < line.size() ? position : line.size() - end.size();
            std::string broken(line, 0, at);
            broken += static_cast<char>(byte);
            broken.append(line, position < line.size() ? at + 1 : at);
            const std::string content = head + broken + tail;
            const Outcome general = Check(content, mode, false);
            const Outcome common = Check(content, mode, true);
            if (common != general) {
              ADD_FAILURE() << "content " << testing::PrintToString(content) << "\ncommon:\n"
                            << common.report << common.identities << common.counts << "general:\n"
                            << general.report << general.identities << general.counts;
              return;
            }
          }
        }
      }
    }
  }
}

TEST(ListCheck, TheSameWhereverTheBlocksCutTheLines) {
  std::string content;
  for (int i = 0; i < 300; ++i) {
    const SerialMode mode = SerialMode::Imei;
    std::string line = Identifier(i, mode);
    if (i % 37 == 5) line[14] = line[14] == '7' ? '3' : '7';
    if (i % 41 == 7) line = std::string(line, 0, 3).append(1, ' ').append(line, 3);
    if (i % 43 == 9) line.append(1, ' ').append(Identifier(i + 1, mode));
    if (i % 47 == 11) line = std::string(300, '5');
    content += line + (i % 3 == 0 ? "\n" : "\r\n");
  }
  content += Identifier(1, SerialMode::Imei);  // no line end
  const Outcome general = Check(content, SerialMode::Imei, false);
  EXPECT_NE(general.report.find("|flush|"), std::string::npos);
  for (const std::size_t block : {1, 2, 15, 16, 17, 18, 64, 100, 4096}) {
    SCOPED_TRACE("block " + std::to_string(block));
    EXPECT_EQ(Check(content, SerialMode::Imei, true, block), general);
  }
}

TEST(ListCheck, ReportsLinesAsTheGeneralWayDoes) {
  // A list that is valid but for line 6 and a duplicate, read the
  // common way: the place of the bad line and of every identity.
  std::string content;
  for (int i = 1; i <= 9; ++i) content += (i == 6 ? "351458050000013" : Identifier(i, SerialMode::Imei)) + "\r\n";
  const Outcome outcome = Check(content, SerialMode::Imei, true);
  EXPECT_EQ(outcome.report, "f:6: expected 2, found 3\n");
  EXPECT_EQ(outcome.counts, "9 lines, 1 bad, 0 too short\n");
  EXPECT_NE(outcome.identities.find("\n35145805000001 2:6:0\n"), std::string::npos);
  EXPECT_NE(outcome.identities.find(Identifier(9, SerialMode::Imei).substr(0, 14) + " 2:9:0\n"), std::string::npos);
}

TEST(ListCheck, ShowsProgressEvery65536Lines) {
  std::string content;
  for (int i = 0; i < 200000; ++i) content += Identifier(i, SerialMode::Imei) + "\r\n";
  const Outcome common = Check(content, SerialMode::Imei, true);
  EXPECT_EQ(common.progress_calls, 3);
  EXPECT_EQ(common, Check(content, SerialMode::Imei, false));
}

}  // namespace
}  // namespace corvane::cli
