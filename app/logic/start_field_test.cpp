/*
 * Checks two functions with tables of cases: FirstByteOutside, which gives the place of the first
 * byte that the mode does not admit, and CheckStartField, whose result pairs a pass flag with a
 * check character. Some texts appear under both modes, so that A0000000002329 is refused at byte 0
 * as an IMEI and admitted as a MEID.
 */
#include "start_field.h"

#include <gtest/gtest.h>

namespace corvane::app {
namespace {

TEST(FirstByteOutside, ComparesBytesExactlyAndStopsAtTheFirstBadOne) {
  struct Case {
    const char* text;
    SerialMode mode;
    // A zero-based byte index, such as 4 for the hyphen in 3514-; nullopt when no byte is refused,
    // as for the empty text.
    std::optional<std::size_t> bad;
  };
  const Case cases[] = {
      {"", SerialMode::Imei, std::nullopt},
      {"0123456789", SerialMode::Imei, std::nullopt},
      {"3514-", SerialMode::Imei, 4},
      {"12AB", SerialMode::Imei, 2},
      {"A0000000002329", SerialMode::Imei, 0},
      {"A0000000002329", SerialMode::Meid, std::nullopt},
      {"0123456789ABCDEF", SerialMode::Meid, std::nullopt},
      {"a0", SerialMode::Meid, 0},   // lower case is not found
      {"ABG", SerialMode::Meid, 2},
      {"1-", SerialMode::Meid, 1},
      {"1\xB0\xA1", SerialMode::Meid, 1},  // a double-byte character
      {"1 ", SerialMode::Imei, 1},
  };
  for (const Case& c : cases) EXPECT_EQ(FirstByteOutside(c.text, c.mode), c.bad) << c.text;
}

// Check characters from python-stdnum's luhn.calc_check_digit.
TEST(CheckStartField, PassingBodiesShowTheirCheckCharacter) {
  struct Case {
    const char* text;
    SerialMode mode;
    // Empty where no check character is due. Such a body still passes, so passing does not mean
    // that the body is complete.
    const char* check;
  };
  const Case cases[] = {
      {"35145805000001", SerialMode::Imei, "2"},
      {"99999999999999", SerialMode::Imei, "4"},
      {"A0000000002329", SerialMode::Meid, "9"},
      {"FFFFFFFFFFFFFF", SerialMode::Meid, "E"},
      {"3514580500000", SerialMode::Imei, ""},  // 13 bytes: no check character
      {"", SerialMode::Imei, ""},
  };
  for (const Case& c : cases) {
    StartFieldCheck result = CheckStartField(c.text, c.mode);
    EXPECT_TRUE(result.passed) << c.text;
    EXPECT_EQ(result.check_char, c.check) << c.text;
  }
}

// Both texts are 14 bytes long, so it is the hyphen or the lower-case letter that fails them, not
// the length.
TEST(CheckStartField, ABadByteFailsTheCheck) {
  EXPECT_FALSE(CheckStartField("3514580500000-", SerialMode::Imei).passed);
  EXPECT_FALSE(CheckStartField("a0000000002329", SerialMode::Meid).passed);
}

}  // namespace
}  // namespace corvane::app
