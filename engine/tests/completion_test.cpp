#include "completion.h"

#include <gtest/gtest.h>

#include <string>

namespace corvane {
namespace {

struct CompletionCase {
  SerialMode mode;
  std::string content;
  std::string output;
};

const CompletionCase kCases[] = {
    {SerialMode::Imei, "35145805000001\r\n3514580500000 2\r\n", "351458050000012\r\n351458050000020\r\n"},
    {SerialMode::Imei, "35145805000001", "351458050000012\r\n"},
    {SerialMode::Imei, "", "\r\n"},
    {SerialMode::Imei, "\r\n", "\r\n"},
    {SerialMode::Imei, "35145805000001\r\n\r\n35145805000002\r\n", "351458050000012\r\n\r\n351458050000020\r\n"},
    {SerialMode::Imei, "35145805000001\r\n\r\n", "351458050000012\r\n\r\n"},
    // A run of common lines, which may be taken several at a time, then
    // lines that are not.
    {SerialMode::Imei,
     "35145805000001\r\n35145805000019\r\n35145805000002\r\n35145805000001\r\n35145805000019\r\n3514580500 0002\r\n"
     "35145805000001",
     "351458050000012\r\n351458050000194\r\n351458050000020\r\n351458050000012\r\n351458050000194\r\n"
     "351458050000020\r\n351458050000012\r\n"},
    {SerialMode::Imei, "35145805000001\t\r\n", "35145805000001\t2\r\n"},
    {SerialMode::Imei, "3514580500\xA1\xA1" "0001\r\n", "351458050000012\r\n"},
    // A double-byte character whose trail byte is A1 (here B0 A1) is no full-width space.
    {SerialMode::Imei, "3514580500\xB0\xA1" "0001\r\n", "3514580500\xB0\xA1" "00012\r\n"},
    {SerialMode::Imei, " 3 5 1 4 5 8 0 5 0 0 0 0 0 1 \r\n", "351458050000012\r\n"},
    {SerialMode::Imei, "1234567890123\r\n", "1234567890123\r\n"},
    {SerialMode::Meid, "A0000000002329\r\na0000000002329\r\n", "A00000000023299\r\na00000000023299\r\n"},
    // LF alone is no separator: the whole content is one body.
    {SerialMode::Imei, "35145805000001\n35145805000002\n", "35145805000001\n35145805000002\n9\r\n"},
    // A CR before the CR LF stays in the line, the check character after it.
    {SerialMode::Imei, "35145805000001\r\r\n", "35145805000001\r2\r\n"},
    // A space after a byte of 80 or more is the second byte of that character.
    {SerialMode::Imei, "\xB0 35145805000001\r\n", "\xB0 351458050000012\r\n"},
    // A lead byte at the very end of a line is dropped.
    {SerialMode::Imei, "35145805000001\xB0\r\n", "351458050000012\r\n"},
    // A zero byte cuts its line; the lines behind it are not affected.
    {SerialMode::Imei, std::string("35145805000001\0junk\r\n35145805000001", 35),
     "351458050000012\r\n351458050000012\r\n"},
    // A byte-order mark stays and takes positions.
    {SerialMode::Imei, "\xEF\xBB\xBF" "35145805000001\r\n", "\xEF\xBB\xBF" "351458050000018\r\n"},
};

class CompletionTest : public testing::TestWithParam<CompletionCase> {};

TEST_P(CompletionTest, GivesTheOutputFile) {
  const CompletionCase& c = GetParam();
  std::string joined;
  for (const auto& line : CompleteLines(c.content, c.mode)) joined += line + "\r\n";
  EXPECT_EQ(joined, c.output);
  std::string appended;
  AppendCompletedFile(c.content, c.mode, appended);
  EXPECT_EQ(appended, c.output);
}

INSTANTIATE_TEST_SUITE_P(WorkedExamples, CompletionTest, testing::ValuesIn(kCases));

TEST(CompletionTest, OutputSizesOfTheWorkedExamples) {
  std::string out;
  AppendCompletedFile("35145805000001\n35145805000002\n", SerialMode::Imei, out);
  EXPECT_EQ(out.size(), 33u);
}

// The one-pass completion of plain lines against cleaning each line and
// computing its check character on its own: every byte that can end or
// change a line, at every position of lines long and short, behind lines
// of every length.
TEST(CompletionTest, OnePassAgreesWithLineByLineAtEveryPosition) {
  const std::string_view specials[] = {" ", std::string_view("\0", 1), "\xA1\xA1", "\xB0", "\xB0\xB0",
                                       "\r", "\n", "\r\n", "\r\r\n", "a"};
  const std::string digits = "35145805000001234567890123456789012345";
  for (const SerialMode mode : {SerialMode::Imei, SerialMode::Meid}) {
    for (std::size_t before = 0; before < 10; ++before) {
      for (const std::string_view special : specials) {
        for (std::size_t at = 0; at <= 30; ++at) {
          for (const std::string_view ending : {"", "\r\n", "\r"}) {
            std::string content = digits.substr(0, before) + "\r\n" + digits.substr(0, at);
            content += special;
            content += digits.substr(at, 30 - at);
            content += ending;
            std::string expected;
            for (const auto& line : CompleteLines(content, mode)) expected += line + "\r\n";
            std::string appended = "kept";
            AppendCompletedFile(content, mode, appended);
            ASSERT_EQ(appended, "kept" + expected) << testing::PrintToString(content);
          }
        }
      }
    }
  }
}

// Lines of 14 bytes, the last without its CR LF, grow the most that a
// content can: the output takes every byte of room that completion makes.
TEST(CompletionTest, FillsTheRoomOfTheLargestGrowth) {
  for (const std::size_t lines : {0, 1, 2, 15, 16, 17, 1000}) {
    std::string content;
    for (std::size_t i = 0; i < lines; ++i) content += "35145805000001\r\n";
    content += "35145805000001";
    std::string expected;
    for (std::size_t i = 0; i <= lines; ++i) expected += "351458050000012\r\n";
    std::string out;
    AppendCompletedFile(content, SerialMode::Imei, out);
    EXPECT_EQ(out, expected);
    EXPECT_EQ(out.size(), content.size() + content.size() / 16 + 3);
  }
}

}  // namespace
}  // namespace corvane
