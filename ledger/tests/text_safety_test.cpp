// The ledger's texts made safe: for terminals, spreadsheets, JSON and the
// databases.
#include <gtest/gtest.h>

#include <string>

#include "text_safety.h"

namespace corvane::ledger {
namespace {

using namespace std::string_literals;

TEST(TextSafety, StorableTextIsWellFormedUtf8WithoutZeroBytes) {
  struct Case {
    std::string text;
    bool storable;
    std::string repaired;
  } cases[] = {
      {"", true, ""},
      {"line-1", true, "line-1"},
      {"工位 3", true, "工位 3"},
      {"\xF0\x9F\x98\x80", true, "\xF0\x9F\x98\x80"},                 // U+1F600, 4 bytes
      {"\xF4\x8F\xBF\xBF", true, "\xF4\x8F\xBF\xBF"},                 // U+10FFFF, the last
      {"\x1B]0;x\x07", true, "\x1B]0;x\x07"},                         // controls are stored, shown escaped
      {"a\0b"s, false, "ab"},                                         // PostgreSQL holds no zero byte
      {"\xFF", false, "\xEF\xBF\xBD"},                                // never in UTF-8
      {"\xC0\xAF", false, "\xEF\xBF\xBD\xEF\xBF\xBD"},                // overlong '/'
      {"\xE0\x80\xAF", false, "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // overlong, 3 bytes
      {"\xED\xA0\x80", false, "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // a surrogate
      {"\xF4\x90\x80\x80", false, "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // past U+10FFFF
      {"ab\xE5\xB7", false, "ab\xEF\xBF\xBD\xEF\xBF\xBD"},             // cut short at the end
      {"\xE5x", false, "\xEF\xBF\xBDx"},                               // a lead byte without its trail
      {"\xB7\xA5", false, "\xEF\xBF\xBD\xEF\xBF\xBD"},                 // GBK's 工
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsStorableText(c.text), c.storable) << ShownText(c.text);
    EXPECT_EQ(StorableText(c.text), c.repaired) << ShownText(c.text);
    EXPECT_TRUE(IsStorableText(StorableText(c.text))) << ShownText(c.text);
  }
}

TEST(TextSafety, ShownTextEscapesWhatSteersATerminalOrBreaksARow) {
  struct Case {
    std::string text;
    std::string shown;
  } cases[] = {
      {"line-1", "line-1"},
      {"工位 3", "工位 3"},
      {"C:\\out\\b1.txt", "C:\\out\\b1.txt"},  // backslashes stay
      {"O'Brien; \"x\"", "O'Brien; \"x\""},
      {"\x1B]0;owned\x07", "\\x1B]0;owned\\x07"},  // a terminal's title
      {"\x1B[2J\x1B[H", "\\x1B[2J\\x1B[H"},        // a screen clear
      {"a\tb\r\nc", "a\\x09b\\x0D\\x0Ac"},          // columns and rows of list
      {"a\0b"s, "a\\x00b"},
      {"del\x7F", "del\\x7F"},
      {"\xC2\x9B" "2J", "\\u009B2J"},                    // the C1 control sequence introducer
      {"\xC2\x85", "\\u0085"},                           // next line
      {"a\xE2\x80\xAE" "cba", "a\\u202Ecba"},            // right-to-left override
      {"\xE2\x81\xA6x\xE2\x81\xA9", "\\u2066x\\u2069"},  // an isolate
      {"\xE2\x80\xA8", "\\u2028"},                       // line separator
      {"\xE2\x80\x8F", "\\u200F"},                       // right-to-left mark
      {"\xC2\xA0\xC2\xA9", "\xC2\xA0\xC2\xA9"},          // no-break space, (c): printable
      {"ab\xFF" "c\xE5", "ab\\xFFc\\xE5"},               // malformed UTF-8, byte by byte
  };
  for (const Case& c : cases) EXPECT_EQ(ShownText(c.text), c.shown) << c.shown;
}

TEST(TextSafety, CsvCellsNeverStartAFormula) {
  struct Case {
    std::string text;
    std::string cell;
  } cases[] = {
      {"", ""},
      {"line-1", "line-1"},
      {"工位 3", "工位 3"},
      {"=1+2", "\"'=1+2\""},
      {"+1", "\"'+1\""},
      {"-1", "\"'-1\""},
      {"@SUM(A1)", "\"'@SUM(A1)\""},
      {"\t=1", "\"'\t=1\""},
      {"\r=1", "\"'\r=1\""},
      {"=HYPERLINK(\"http://x\",\"y\")", "\"'=HYPERLINK(\"\"http://x\"\",\"\"y\"\")\""},
      {"a,b", "\"a,b\""},
      {"say \"hi\"", "\"say \"\"hi\"\"\""},
      {"two\nlines", "\"two\nlines\""},
      {"a=1", "a=1"},  // only a start makes a formula
      {"'=1", "'=1"},
  };
  for (const Case& c : cases) EXPECT_EQ(CsvCell(c.text), c.cell) << c.text;
}

TEST(TextSafety, JsonStringsAreValidWhateverTheText) {
  struct Case {
    std::string text;
    std::string json;
  } cases[] = {
      {"", "\"\""},
      {"工位 3", "\"工位 3\""},
      {"a\"b\\c", "\"a\\\"b\\\\c\""},
      {"\x1B]0;x\x07\n", "\"\\u001b]0;x\\u0007\\u000a\""},
      {"del\x7F", "\"del\\u007f\""},
      {"a\xFF" "b", "\"a\xEF\xBF\xBD" "b\""},
      {"=1+2", "\"=1+2\""},
  };
  for (const Case& c : cases) EXPECT_EQ(JsonString(c.text), c.json) << c.json;
}

}  // namespace
}  // namespace corvane::ledger
