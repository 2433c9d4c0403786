#include "characters.h"

#include <gtest/gtest.h>

#include <string>

namespace corvane {
namespace {

TEST(CharactersTest, UpperCaseLettersLeavesDoubleByteCharactersAlone) {
  const struct {
    std::string text;
    std::string expected;
  } kCases[] = {
      {"", ""},
      {"a0000000002329", "A0000000002329"},
      {"azAZ09-g ", "AZAZ09-G "},
      {"\x81" "a", "\x81" "a"},                            // trail byte "a"
      {"A0000000\x81" "a1234", "A0000000\x81" "a1234"},
      {"\x81" "aa", "\x81" "aA"},                          // the second "a" stands alone
      {"\xB0\xA1z\xD6\xD0", "\xB0\xA1Z\xD6\xD0"},
      {"\x81\x81" "a", "\x81\x81" "A"},                    // a trail byte of 81 takes nothing along
      {"b\x80", "B\x80"},                                  // a lone lead byte at the end
  };
  for (const auto& c : kCases) EXPECT_EQ(UpperCaseLetters(c.text), c.expected) << c.text;
}

TEST(CharactersTest, LastCharacterStartWalksFromTheFirstByte) {
  const struct {
    std::string text;
    std::size_t expected;
  } kCases[] = {
      {"", 0}, {"a", 0}, {"12a", 2}, {"12\x81" "a", 2}, {"1\x81" "a2", 3}, {"\x81\x81\x81", 2}, {"\x81\x81\x81\x81", 2},
  };
  for (const auto& c : kCases) EXPECT_EQ(LastCharacterStart(c.text), c.expected) << c.text;

  // Every text of up to 6 bytes from lead, trail and single bytes, against
  // a walk from the first byte.
  const std::string kBytes = "a\x81\xB0" "0";
  for (std::size_t length = 0; length <= 6; ++length) {
    std::size_t count = 1;
    for (std::size_t i = 0; i < length; ++i) count *= kBytes.size();
    for (std::size_t n = 0; n < count; ++n) {
      std::string text;
      for (std::size_t i = 0, rest = n; i < length; ++i, rest /= kBytes.size()) text += kBytes[rest % kBytes.size()];
      std::size_t walked = 0;
      for (std::size_t i = 0; i < text.size(); i += CharacterWidthAt(text, i)) walked = i;
      ASSERT_EQ(LastCharacterStart(text), walked) << text;
    }
  }
}

}  // namespace
}  // namespace corvane
