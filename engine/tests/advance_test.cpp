#include "advance.h"

#include <gtest/gtest.h>

#include <string>

#include "serial_counter.h"

namespace corvane {
namespace {

struct AdvanceCase {
  int radix;
  std::string text;
  std::int32_t step;
  std::string expected;
};

const AdvanceCase kCases[] = {
    // Radix 10: plain arithmetic, leading zeros, growth and padding back.
    {10, "35145805000001", 1, "35145805000002"},
    {10, "35145805000001", -5, "35145804999996"},
    {10, "35145805000001", 0, "35145805000001"},
    {10, "00000000000009", 1, "00000000000010"},
    {10, "09999999999999", 1, "10000000000000"},
    {10, "99999999999999", 1, "100000000000000"},
    {10, "10000000000000", -1, "09999999999999"},
    {10, "00000000000000", 1, "00000000000001"},
    {10, "00000000000000", 0, "00000000000000"},
    {10, "00000000000000", -1, "-1"},
    {10, "00000000000003", -5, "-1"},
    {10, "00000000000001", 2147483647, "00002147483648"},
    {10, "00000000000000", -2147483647 - 1, "-1"},
    {10, "123456789012345678901234567890", 1, "123456789012345678901234567891"},
    // Radix 10 with a non-digit prefix.
    {10, "AB123", 1, "AB124"},
    {10, "AB999", 1, "AB1000"},
    {10, "AB0999", 1, "AB1000"},
    {10, "AB100", -1, "AB099"},
    {10, "00AB99", 1, "00AB100"},
    {10, "12A34", 1, "12A35"},
    {10, "AB000", -1, "-1"},
    {10, "AB0000000000", -1, "-1"},
    {10, "12A", 1, "12A"},
    {10, "ABC", 5, "ABC"},
    {10, "-1", 1, "-1"},
    {10, "-1", -1, "-0"},
    {10, "-0", -1, "-1"},
    {10, "0-5", 1, "-1"},
    {10, "", 1, "1"},
    {10, "", 0, ""},
    {10, "", -1, "-1"},
    {10, "0", 1, "1"},
    {10, "0", -1, "-1"},
    {10, "9", 1, "10"},
    // Radix 10: a body ending in a non-digit is unchanged unless it reads
    // as a negative number; a full-width minus reads as "-".
    {10, "-5A", 1, "-1"},
    {10, "\xA3\xAD" "5", 1, "-1"},
    {10, "-0.0000001", 0, "-0.0000001"},
    {10, "-0.0000001", 1, "-1"},
    // Radix 16.
    {16, "A0000000000001", 1, "A0000000000002"},
    {16, "a0000000000001", 1, "A0000000000002"},
    {16, "A0000000000001", -5, "9FFFFFFFFFFFFC"},
    {16, "A0000000000001", 0, "A0000000000001"},
    {16, "0000000000000F", 1, "00000000000010"},
    {16, "0FFF", 1, "1000"},
    {16, "FFFFFFFFFFFFFF", 1, "00000000000000"},
    {16, "10000000000000", -1, "FFFFFFFFFFFFF"},
    {16, "00000000000010", -1, "000000000000F"},
    {16, "10", -1, "F"},  // the pair 0x10 with no digit before it
    {16, "00000000000000", 1, "00000000000001"},
    {16, "00000000000000", 0, "00000000000000"},
    {16, "00000000000000", -1, "-1"},
    {16, "-1", -1, "-1"},
    {16, "-1", 47, "0"},
    {16, "-1", 50, "3"},
    {16, "", 1, ""},
    {16, "", -1, "-1"},
    {16, "0", 1, "1"},
    {16, "0", -1, "-1"},
    {16, "G", 1, "1"},
    {16, "a0000000000001", 0, "A0000000000001"},  // rewritten in upper case
    {16, "180000000", -2147483647 - 1, "100000000"},  // the smallest step
    // Radix 16 with double-byte characters: their bytes keep their case and
    // count as they are (the trail byte "a" 97 - 55 = 42, a lead byte of
    // 128 or more code - 256 - 48); single-byte letters count in upper case.
    {16, "A0000000\x81" "a1234", 1, "9FFFFFF53A1235"},
    {16, "A0000000\x81" "a1234", 0, "9FFFFFF53A1234"},
    {16, "A0000000\x81" "A1234", 1, "9FFFFFF51A1235"},  // trail byte "A" counts 10
    {16, "A0000000\x81" "aa", 0, "9FFFFFF53AA"},        // trail "a" 42, then the letter "a" 10
    {16, "A0000000\x81" "z", 0, "9FFFFFF553"},          // trail "z" 67
    {16, "A0000000\x81" "Z", 0, "9FFFFFF533"},          // trail "Z" 35
    {16, "FFFFFFFF\xB0\xA1" "a123", -1, "FFFFFFF671A122"},
    {16, "1234567890123\x81", 1, "12345678901182"},     // a lone lead byte at the end
};

class AdvanceTest : public testing::TestWithParam<AdvanceCase> {};

// Generation advances with the serial counter, which steps bodies of digits
// in place: one advance of it must give the same result.
TEST_P(AdvanceTest, GivesTheWorkedResult) {
  const AdvanceCase& c = GetParam();
  EXPECT_EQ(AdvanceSerial(c.text, c.radix, c.step), c.expected)
      << "radix " << c.radix << ", text '" << c.text << "', step " << c.step;
  SerialCounter counter(c.text, c.radix == 16 ? SerialMode::Meid : SerialMode::Imei, c.step);
  counter.Advance();
  EXPECT_EQ(counter.body(), c.expected)
      << "serial counter: radix " << c.radix << ", text '" << c.text << "', step " << c.step;
}

INSTANTIATE_TEST_SUITE_P(WorkedResults, AdvanceTest, testing::ValuesIn(kCases));

TEST(AdvanceTest, StepAndBackGivesTheTextInRadix10) {
  for (const char* text : {"35145805000001", "AB0123", "00000000000500", "12A9000"}) {
    for (std::int32_t step : {1, 7, 499, 2147483647}) {
      const std::string there = AdvanceSerial(text, 10, step);
      if (there.size() != std::string(text).size()) continue;  // grown: not reversible
      EXPECT_EQ(AdvanceSerial(there, 10, -step), text) << text << " by " << step;
    }
  }
}

TEST(AdvanceTest, LongDecimalRunsAreExact) {
  const std::string nines(200, '9');
  EXPECT_EQ(AdvanceSerial(nines, 10, 1), "1" + std::string(200, '0'));
  EXPECT_EQ(AdvanceSerial("1" + std::string(200, '0'), 10, -1), "0" + nines);
  const std::string effs(100, 'F');
  EXPECT_EQ(AdvanceSerial(effs, 16, 1), std::string(100, '0'));
  EXPECT_EQ(AdvanceSerial("1" + std::string(100, '0'), 16, -1), effs);
}

}  // namespace
}  // namespace corvane
