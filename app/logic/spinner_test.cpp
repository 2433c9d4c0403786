/*
 * Checks the spinner arithmetic with tables of text and expected result, and the centring of a
 * window with assertions made at compile time. The cases lie mostly at the ends of a range and at
 * texts that are no plain number.
 */
#include "spinner.h"

#include <gtest/gtest.h>

#include "centring.h"

namespace corvane::app {
namespace {

TEST(ReadDecimal, SkipsSpaceTakesOneSignAndStopsAtTheFirstOtherCharacter) {
  const std::pair<const char*, std::int64_t> cases[] = {
      {"", 0},          {"abc", 0},    {"12abc", 12},        {" \t-42", -42},
      {"+7", 7},        {"--7", 0},    {"-", 0},             {"1 2", 1},
      {"\xA3\xB5", 0},  // a full-width digit is no ASCII digit
      {"99999999999999999999999", INT64_MAX},
  };
  for (auto [text, value] : cases) EXPECT_EQ(ReadDecimal(text), value) << text;
}

// The value just outside a range still steps into it: 0 up gives 1, and 1001 down gives 1000.
// 4294967297 is 2^32 + 1; cut to 32 bits it would read as 1 and step up to 2 instead of wrapping
// to 1.
TEST(SpinStep, StepsInsideTheRangeAndWrapsToTheOtherEnd) {
  struct Case {
    const char* text;
    int min, max;
    bool up;
    const char* result;
  };
  const Case cases[] = {
      {"5", 1, 10000, true, "6"},        {"1", 1, 10000, false, "10000"},
      {"10000", 1, 10000, true, "1"},    {"2", 1, 10000, false, "1"},
      {"9999", 1, 10000, true, "10000"}, {"abc", 1, 1000, true, "1"},
      {"abc", 1, 1000, false, "1000"},   {"5000", 1, 1000, true, "1"},
      {"5000", 1, 1000, false, "1000"},  {"1001", 1, 1000, false, "1000"},
      {"0", 1, 1000, true, "1"},         {"-3", 1, 1000, true, "1"},
      {" 7x", 1, 1000, false, "6"},      {"4294967297", 1, 1000, true, "1"},
      {"-99999999999999999999", 1, 1000, false, "1000"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SpinStep(c.text, c.min, c.max, c.up), c.result)
        << c.text << (c.up ? " up" : " down") << " in " << c.min << ".." << c.max;
  }
}

// The halves show the rounding: (1280 - 427) / 2 = 426.5 gives 426. A wrong value stops the build,
// not the test run.
TEST(CentredOrigin, RoundsTowardsZero) {
  static_assert(CentredOrigin(1280, 1024, 427, 343).x == 426);
  static_assert(CentredOrigin(1280, 1024, 427, 343).y == 340);
  static_assert(CentredOrigin(1024, 768, 427, 343).x == 298);
  static_assert(CentredOrigin(1024, 768, 427, 343).y == 212);
}

}  // namespace
}  // namespace corvane::app
