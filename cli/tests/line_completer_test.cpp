// Completion of an input in blocks by the tool's line rule: the same bytes
// whatever the blocks, the common lines' loop the same as the general way,
// both the same as the completion of the whole content, and a zero byte
// stopping the run at its line.
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "line_completer.h"
#include "line_ends.h"

namespace corvane::cli {
namespace {

// The completion of `content` fed in blocks of `block` bytes.
std::string InBlocks(std::string_view content, SerialMode mode, LineEnd end, std::size_t block, bool common) {
  LineCompleter completer(mode, end, common);
  std::string out;
  for (std::size_t at = 0; at < content.size(); at += block) completer.Feed(content.substr(at, block), out);
  completer.Finish(out);
  return out;
}

// Contents without a zero byte, with common lines (14 digits or hex digits
// and LF or CR LF) next to lines that only nearly are: 13 and 15 bytes, a
// space, a letter beyond F, a double-byte character, a bare CR, a final line
// without its end.
const std::vector<std::string_view> kContents = {
    "",
    "\n",
    "\r\n",
    "\r\n\r\n",
    "35145805000001",
    "35145805000001\r\n",
    "35145805000001\n35145805000002\n",
    "35145805000001\r\n\r\n",
    "\r\n35145805000001\r\n3514580500000 2\r\n\r\n35145805000003",
    "3514580500000\r\r\n1\n\r\n35145805000002\r\n",
    "351458050000012\r\n3514580500001\n35145805000001\r",
    "35145805000001\r\r\n35145805000001\r35145805000001\n",
    "A0000000002329\r\na0000000002329\nG0000000002329\r\n@0000000002329\n`0000000002329\r\ng0000000002329\n",
    "/0000000000000\n:0000000000000\n9999999999999F\r\n99999999999999\r\n00000000000000\n",
    "3514580500\xA1\xA1""0001\r\n\xA1\r\n\xD2\xBB\xB6\xFE\xC8\xFD\xCB\xC4\xCE\xE5\xC1\xF9\xC6\xDF\r\n",
    "3514580500000\xA1\r\n3514580500000\x81\n3514580500000\x81\r3\n\x80\x80\x80\x80\x80\x80\x80\x80\x80\x80\x80\x80\x80\x80\n",
    "\n\n35145805000001\r\r\n\r35145805000002\n\r\n3514580500000 3",
    " 3 5 1 4 5 8 0 5 0 0 0 0 0 1 \r\n\t35145805000001\n35145805000001\t\r\n",
};

// Runs of common lines long enough to be taken several at a time, cut by
// the blocks anywhere: within a body, between CR and LF, right behind a
// line end; the line end changing inside a run, a common line right before
// a line of another kind, a last line without its end.
std::vector<std::string> WithRuns() {
  std::vector<std::string> contents(kContents.begin(), kContents.end());
  const char* const bodies[] = {"35145805000001", "99999999999999", "00000000000000", "35145805000019",
                                "12345678901234", "35145805000002", "49015420323751", "A000000000232F"};
  std::string crlf;
  std::string lf;
  std::string mixed;
  for (int round = 0; round < 3; ++round) {
    for (std::size_t i = 0; i < std::size(bodies); ++i) {
      crlf += std::string(bodies[i]) + "\r\n";
      lf += std::string(bodies[i]) + "\n";
      mixed += std::string(bodies[i]) + (i % 5 < 3 ? "\r\n" : "\n");
    }
  }
  contents.push_back(crlf);
  contents.push_back(lf);
  contents.push_back(mixed);
  contents.push_back(crlf + "3514580500 0001\r\n" + lf + "35145805000001");
  contents.push_back(lf + "35145805000001\r" + crlf + "\xB0\xA1" + mixed + "35145805000001\r");
  contents.push_back(mixed + "351458050000011\n" + crlf.substr(0, 100));
  contents.push_back(crlf + "35145805000001\rx" + crlf + "3514580500000:\r\n" + crlf + "/5145805000001\n" + lf);
  return contents;
}

TEST(LineCompleter, GivesTheWholeCompletionInAnyBlocksOnBothWays) {
  for (const std::string& content : WithRuns()) {
    for (const SerialMode mode : {SerialMode::Imei, SerialMode::Meid}) {
      for (const LineEnd end : {LineEnd::CrLf, LineEnd::Lf}) {
        std::string whole;
        AppendCompletedLines(content, mode, end, whole);
        for (const bool common : {true, false}) {
          for (const std::size_t block : {1, 2, 3, 15, 16, 17, 63, 64, 65, 1 << 20}) {
            EXPECT_EQ(InBlocks(content, mode, end, block, common), whole)
                << "block " << block << (common ? " common lines" : " general way") << " content " << content;
          }
        }
      }
    }
  }
}

TEST(LineCompleter, CountsItsLines) {
  LineCompleter completer(SerialMode::Imei, LineEnd::CrLf);
  std::string out;
  completer.Feed("35145805000001\r\n1\n\n35145805000002", out);
  EXPECT_EQ(completer.lines(), 3u);
  completer.Finish(out);
  EXPECT_EQ(completer.lines(), 4u);
  EXPECT_EQ(out, "351458050000012\r\n1\r\n\r\n351458050000020\r\n");
}

// A zero byte anywhere in a line, in the middle of a common body too, stops
// the completion at that line; what came out is the completion of the lines
// before it and never a byte behind the zero.
TEST(LineCompleter, StopsAtTheLineOfAZeroByte) {
  using namespace std::string_view_literals;
  const struct {
    std::string_view content;
    std::uint64_t line;
  } cases[] = {
      {"\0"sv, 1},
      {"35145805000001\0junk\n"sv, 1},
      {"35145805000001\r\n3514580\0" "500001\r\n35145805000002\r\n"sv, 2},
      {"35145805000001\n\n\n \0"sv, 4},
      {"35145805000001\r\n\x81\0\r\n"sv, 2},
      {"1\r\n2\r\n3\r\0\n"sv, 3},
      {"3\0\0\0" "5\0\0\0" "\r\0\0\0" "\n\0\0\0"sv, 1},
  };
  for (const auto& c : cases) {
    const std::string_view before = c.content.substr(0, c.content.find('\0'));
    const std::string_view whole_lines = before.substr(0, before.rfind('\n') + 1);
    std::string expected;
    if (!whole_lines.empty()) AppendCompletedLines(whole_lines, SerialMode::Imei, LineEnd::CrLf, expected);
    for (const bool common : {true, false}) {
      for (const std::size_t block : {1, 5, 1 << 20}) {
        LineCompleter completer(SerialMode::Imei, LineEnd::CrLf, common);
        std::string out;
        try {
          for (std::size_t at = 0; at < c.content.size(); at += block) completer.Feed(c.content.substr(at, block), out);
          completer.Finish(out);
          ADD_FAILURE() << "no error for " << c.content;
        } catch (const ZeroByteError& error) {
          EXPECT_EQ(error.line(), c.line) << c.content;
          EXPECT_TRUE(out.starts_with(expected)) << c.content;
          EXPECT_LE(out.size(), expected.size() + before.size() - whole_lines.size()) << c.content;
        }
      }
    }
  }
}

}  // namespace
}  // namespace corvane::cli
