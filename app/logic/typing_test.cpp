#include "typing.h"

#include <gtest/gtest.h>

namespace corvane::app {
namespace {

TEST(AcceptsTypedChar, IntegerModeTakesOnlyDigitsAndMinusAmongPrintables) {
  for (char32_t ch : {U'0', U'5', U'9', U'-'}) EXPECT_TRUE(AcceptsTypedChar(true, ch));
  for (char32_t ch : {U'a', U'A', U'+', U' ', U'.', U'~', U'\x3000', U'\xFF15', U'\x4E2D'})
    EXPECT_FALSE(AcceptsTypedChar(true, ch)) << static_cast<unsigned>(ch);
  // Backspace, Ctrl+C, Ctrl+V, Ctrl+X, Ctrl+Z and Ctrl+Backspace pass.
  for (char32_t ch : {U'\b', U'\x03', U'\x16', U'\x18', U'\x1A', U'\x7F'})
    EXPECT_TRUE(AcceptsTypedChar(true, ch)) << static_cast<unsigned>(ch);
  for (char32_t ch : {U'a', U'+', U'\x4E2D'}) EXPECT_TRUE(AcceptsTypedChar(false, ch));
}

TEST(FitPaste, KeepsWhatFitsUpToTheFirstLineBreak) {
  struct Case {
    const char* paste;
    std::size_t room;
    const char* kept;
  };
  const Case cases[] = {
      {"123456789012345678", 14, "12345678901234"},
      {"12AB", 14, "12AB"},
      {"123", 0, ""},
      {"12\r\n34", 9, "12"},
      {"12\n34", 9, "12"},
      {"1\xB0\xA1" "2", 2, "1"},          // the double-byte character does not fit whole
      {"1\xB0\xA1" "2", 3, "1\xB0\xA1"},
      {"1\xB0\xA1" "2", 4, "1\xB0\xA1" "2"},
      {"12\xB0", 3, "12\xB0"},            // a lone lead byte at the end is one byte
  };
  for (const Case& c : cases) EXPECT_EQ(FitPaste(c.paste, c.room), c.kept) << c.paste;
}

}  // namespace
}  // namespace corvane::app
