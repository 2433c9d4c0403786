#include "double_byte.h"

#include <gtest/gtest.h>

#include "typing.h"

namespace corvane::app {
namespace {

// A field with a maximum of 14 bytes that holds `before` bytes, typed into
// byte by byte as WM_CHAR brings the bytes: what enters it.
std::string Type(std::size_t before, std::string_view bytes, bool integer_mode) {
  constexpr std::size_t kMaxBytes = 14;
  TypedChars typed;
  std::string entered;
  for (char byte : bytes) {
    std::string ch = typed.Feed(static_cast<unsigned char>(byte));
    std::size_t room = kMaxBytes - before - entered.size();
    if (!ch.empty() && AcceptsTypedChar(ch, integer_mode, room)) entered += ch;
  }
  return entered;
}

TEST(TypedChars, ADoubleByteCharacterEntersWholeOrNotAtAll) {
  struct Case {
    std::size_t before;
    const char* typed;
    bool integer_mode;
    const char* entered;
  };
  const Case cases[] = {
      {0, "\xD6\xD0", false, "\xD6\xD0"},                // lead byte, then trail byte
      {12, "\xD6\xD0", false, "\xD6\xD0"},               // the pair fills the last two bytes
      {13, "\xD6\xD0", false, ""},                       // one byte left: the pair is refused
      {13, "\xD6\xD0" "9", false, "9"},                  // ... and a digit still fits
      {14, "\xD6\xD0\b", false, "\b"},                   // control characters always pass
      {0, "\xD6\xD6", false, "\xD6\xD6"},                // a trail byte may look like a lead byte
      {0, "\x81" "a", false, "\x81" "a"},                // or like a letter
      {0, "\xD6\x40", false, "\xD6\x40"},                // trail bytes: 40 to 7E and 80 to FE
      {0, "\xD6\x7E", false, "\xD6\x7E"},
      {0, "\xD6\x80", false, "\xD6\x80"},
      {0, "\xD6\xFE", false, "\xD6\xFE"},
      {0, "\xD6\x3F", false, "\x3F"},                     // no trail byte: the lead byte is dropped
      {0, "\xD6\x7F", false, "\x7F"},
      {0, "\xD6\xFF", false, "\xFF"},
      {0, "\xD6\b", false, "\b"},                        // a lead byte without its trail is dropped
      {0, "\xD6\x08" "1", false, "\b1"},
      {0, "\x80\xFF", false, "\x80\xFF"},                // single bytes in GBK
      {0, "\xD6\xD0" "1", true, "1"},                    // integer mode drops the whole pair
      {0, "\x81" "a" "2", true, "2"},                    // never its trail byte alone
      {0, "\xA3\xB1-", true, "-"},                       // a full-width digit is no digit
      {0, "a-7", true, "-7"},
      {13, "12", true, "1"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Type(c.before, c.typed, c.integer_mode), c.entered) << c.before << " bytes, " << c.typed;
  }
}

TEST(FitTypedText, TakesTheInputMethodsCharactersAsIfTypedOneByOne) {
  struct Case {
    const char* text;
    bool integer_mode;
    std::size_t room;
    const char* kept;
  };
  const Case cases[] = {
      {"\xD6\xD0\xCE\xC4", false, 14, "\xD6\xD0\xCE\xC4"},
      {"\xD6\xD0\xCE\xC4", false, 3, "\xD6\xD0"},        // longer than the room
      {"\xD6\xD0\xCE\xC4", false, 1, ""},
      {"\xD6\xD0\xCE\xC4" "1", false, 3, "\xD6\xD0" "1"},  // what is refused leaves its room to the rest
      {"123456", false, 2, "12"},
      {"1\xD6", false, 14, "1"},                           // a lone lead byte at the end
      {"\xD6\xD0" "1-a\xA3\xB2", true, 14, "1-"},
      {"a\r\nb\t", false, 14, "ab"},
      {"", false, 14, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(FitTypedText(c.text, c.integer_mode, c.room), c.kept) << c.text;
}

// The window asks the system's code page; a code page with other lead bytes
// changes what counts as a pair.
TEST(LeadByteTest, DecidesWhatMakesAPair) {
  auto none = [](unsigned char) { return false; };
  TypedChars typed(none);
  EXPECT_EQ(typed.Feed(0xD6), "\xD6");
  EXPECT_EQ(FitTypedText("\xD6\xD0", false, 1, none), "\xD6");
  EXPECT_EQ(FitPaste("\xD6\xD0", 1, none), "\xD6");
}

}  // namespace
}  // namespace corvane::app
