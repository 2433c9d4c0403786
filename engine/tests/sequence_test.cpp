/*
 * Checks that serials are generated, repeated and laid out in columns to the exact byte. The table
 * goes through two paths that must agree: BuildSequence, LayoutLines and FileOf step by step, and
 * GenerateText in one call. The stream tests read such output by line or by chunk and compare it
 * with literal lines or with GenerateText, whose bytes the table has pinned.
 */
#include "sequence.h"

#include <gtest/gtest.h>

#include <string>

#include "sequence_stream.h"

namespace corvane {
namespace {

// The generated identifier file: every line followed by CR LF.
std::string FileOf(const std::vector<std::string>& lines) {
  std::string file;
  for (const auto& line : lines) file += line + "\r\n";
  return file;
}

struct LayoutCase {
  std::string start;
  SerialMode mode;
  // The quantity counts entries, copies included: 5 entries at 2 copies use three serials, the
  // last of them once.
  std::int32_t step, copies, columns, quantity;
  std::string file;
};

// A last line with fewer entries than columns keeps the space behind its last entry; a full line
// has none.
const LayoutCase kCases[] = {
    {"35145805000001", SerialMode::Imei, 1, 2, 3, 5,
     "351458050000012 351458050000012 351458050000020\r\n"
     "351458050000020 351458050000038 \r\n"},
    {"35145805000001", SerialMode::Imei, -1, 1, 4, 4,
     "351458050000012 351458050000004 351458049999993 351458049999985\r\n"},
    {"A0000000002329", SerialMode::Meid, 1, 1, 2, 3,
     "A00000000023299 A000000000232A7\r\n"
     "A000000000232B5 \r\n"},
    {"35145805000001", SerialMode::Imei, 1, 1, 5, 1, "351458050000012 \r\n"},
    {"35145805000001", SerialMode::Imei, 1, 3, 2, 2, "351458050000012 351458050000012\r\n"},
    {"35145805000001", SerialMode::Imei, 1, 1, 5, 0, ""},
    {"35145805000001", SerialMode::Imei, 1, 1, 5, -3, ""},
    {"123", SerialMode::Imei, 1, 1, 3, 3, "123 124 125\r\n"},
    // Copies and columns below 1 count as 1.
    {"35145805000001", SerialMode::Imei, 1, 0, -2, 2, "351458050000012\r\n351458050000020\r\n"},
    // A space in the start body passes into the file unchanged.
    {"3514 805000001", SerialMode::Imei, 0, 1, 2, 2, "3514 8050000017 3514 8050000017\r\n"},
    // After "-1" the next bodies are advanced from "-1" and have no check character.
    {"00000000000001", SerialMode::Imei, -1, 1, 1, 3, "000000000000018\r\n000000000000000\r\n-1\r\n"},
};

class LayoutTest : public testing::TestWithParam<LayoutCase> {};

TEST_P(LayoutTest, GivesTheFileBytes) {
  const LayoutCase& c = GetParam();
  const auto entries = BuildSequence(c.start, c.mode, c.step, c.copies, c.quantity);
  // A quantity below zero means no entries; cast directly, it would become a huge size.
  EXPECT_EQ(entries.size(), static_cast<std::size_t>(c.quantity < 0 ? 0 : c.quantity));
  EXPECT_EQ(FileOf(LayoutLines(entries, c.columns)), c.file);
  // The streaming form writes the same bytes.
  EXPECT_EQ(GenerateText({c.start, c.mode, c.step, c.copies, c.columns, c.quantity}), c.file);
}

INSTANTIATE_TEST_SUITE_P(WorkedExamples, LayoutTest, testing::ValuesIn(kCases));

TEST(SequenceTest, FileSizesOfTheWorkedExamples) {
  // The full line has 3 * 15 + 2 spaces + 2 = 49 bytes and the short one 2 * 15 + 2 spaces + 2 =
  // 34, its trailing space included.
  EXPECT_EQ(GenerateText({"35145805000001", SerialMode::Imei, 1, 2, 3, 5}).size(), 83u);
  EXPECT_EQ(GenerateText({"35145805000001", SerialMode::Imei, -1, 1, 4, 4}).size(), 65u);
  EXPECT_EQ(GenerateText({"A0000000002329", SerialMode::Meid, 1, 1, 2, 3}).size(), 51u);
  EXPECT_EQ(GenerateText({"35145805000001", SerialMode::Imei, 1, 1, 1, 1}).size(), 17u);
}

TEST(SequenceTest, CopiesAtLeastTheQuantityRepeatTheStart) {
  const auto entries = BuildSequence("35145805000001", SerialMode::Imei, 1, 9, 4);
  EXPECT_EQ(entries, std::vector<std::string>(4, "351458050000012"));
}

TEST(SequenceTest, SignedStepNegatesInTwosComplement) {
  EXPECT_EQ(SignedStep(5, true), 5);
  EXPECT_EQ(SignedStep(5, false), -5);
  EXPECT_EQ(SignedStep(-5, false), 5);
  // The lowest value has no positive counterpart in 32 bits and stays itself. It is written as a
  // difference because 2147483648 does not fit a 32-bit int.
  EXPECT_EQ(SignedStep(-2147483647 - 1, false), -2147483647 - 1);
}

TEST(SequenceStreamTest, LinesComeOneAtATimeWithoutTheirLineEnd) {
  SequenceStream stream({"35145805000001", SerialMode::Imei, 1, 2, 3, 5});
  std::string line;
  ASSERT_TRUE(stream.NextLine(line));
  EXPECT_EQ(line, "351458050000012 351458050000012 351458050000020");
  ASSERT_TRUE(stream.NextLine(line));
  EXPECT_EQ(line, "351458050000020 351458050000038 ");
  EXPECT_FALSE(stream.NextLine(line));
  EXPECT_EQ(stream.entries_done(), 5);
  EXPECT_EQ(stream.entries_total(), 5);
}

TEST(SequenceStreamTest, ChunksJoinedAreTheFile) {
  // A full line takes 7 * 15 + 6 + 2 = 113 bytes, more than the budget of 100 used below, so
  // chunks and lines do not end together.
  const GenerateRequest request{"35145805000001", SerialMode::Imei, 1, 1, 7, 1000};
  SequenceStream stream(request);
  std::string chunk;
  std::string all;
  while (stream.NextChunk(chunk, 100)) {
    EXPECT_LT(chunk.size(), 100u + 20u);  // the budget and at most one entry more
    all += chunk;
    chunk.clear();
  }
  EXPECT_EQ(all, GenerateText(request));
}

TEST(SequenceStreamTest, OneHugeLineComesInSmallChunks) {
  // Every entry on one line: chunks must not wait for the end of the line.
  SequenceStream stream({"35145805000001", SerialMode::Imei, 1, 1, 2147483647, 100000});
  std::string chunk;
  ASSERT_TRUE(stream.NextChunk(chunk, 4096));
  EXPECT_LT(chunk.size(), 4096u + 20u);
  // At 16 bytes an entry, 4096 bytes hold about 256 entries; a count near 100000 would mean that
  // the stream had worked far ahead of its chunk.
  EXPECT_LT(stream.entries_done(), 1000);
}

}  // namespace
}  // namespace corvane
