#include "typing.h"

#include <gtest/gtest.h>

namespace corvane::app {
namespace {

TEST(AcceptsTypedChar, IntegerModeTakesOnlyDigitsAndMinusAmongPrintables) {
  for (const char* ch : {"0", "5", "9", "-"}) EXPECT_TRUE(AcceptsTypedChar(ch, true, 1)) << ch;
  // Letters, signs, space, the ideographic space, a full-width 5 and a Chinese character do not.
  for (const char* ch : {"a", "A", "+", " ", ".", "~", "\xA1\xA1", "\xA3\xB5", "\xD6\xD0"})
    EXPECT_FALSE(AcceptsTypedChar(ch, true, 14)) << ch;
  // Backspace, Ctrl+C, Ctrl+V, Ctrl+X, Ctrl+Z and Ctrl+Backspace pass, even in a full field.
  for (const char* ch : {"\b", "\x03", "\x16", "\x18", "\x1A", "\x7F"})
    EXPECT_TRUE(AcceptsTypedChar(ch, true, 0)) << static_cast<int>(*ch);
  for (const char* ch : {"a", "+", "\xD6\xD0"}) EXPECT_TRUE(AcceptsTypedChar(ch, false, 2)) << ch;
}

TEST(AcceptsTypedChar, APrintableCharacterMustFitWhole) {
  EXPECT_TRUE(AcceptsTypedChar("1", false, 1));
  EXPECT_FALSE(AcceptsTypedChar("1", false, 0));
  EXPECT_TRUE(AcceptsTypedChar("\xD6\xD0", false, 2));
  EXPECT_FALSE(AcceptsTypedChar("\xD6\xD0", false, 1));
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
