// Corvane.ini saved by any editor gives the same settings: the file's bytes
// are made with iconv(3), an independent converter, from one UTF-8 text.
#include "ini_text.h"

#include <iconv.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "ledger_setting.h"
#include "ui_language.h"

namespace corvane::app {
namespace {

using namespace std::string_literals;

// `text` converted by iconv between the named encodings; fails the test when iconv cannot.
std::string Iconv(std::string_view text, const char* to, const char* from) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    ADD_FAILURE() << "iconv cannot convert " << from << " to " << to;
    return {};
  }
  std::string in(text), out(text.size() * 4 + 16, '\0');
  char* inp = in.data();
  char* outp = out.data();
  std::size_t inleft = in.size(), outleft = out.size();
  if (iconv(cd, &inp, &inleft, &outp, &outleft) == static_cast<std::size_t>(-1)) ADD_FAILURE() << "iconv failed";
  iconv_close(cd);
  out.resize(out.size() - outleft);
  return out;
}

std::string GbkToUtf8(std::string_view bytes) { return Iconv(bytes, "UTF-8", "GBK"); }

// Chinese, Greek and a character beyond the BMP (which only UTF-8 and
// UTF-16 hold) in the path.
const std::string kIni = "; 账本\r\n[Corvane]\r\nledger=D:\\账本\\ΑΘΗΝΑ\\corvane.db\r\nlanguage=en\r\n";
const std::string kLedger = "D:\\账本\\ΑΘΗΝΑ\\corvane.db";

TEST(IniTextInUtf8, EverySavedFormGivesTheSameLedgerPath) {
  const std::string emoji_ini = "ledger=C:\\批次🙂\\a.db\n";
  struct Case {
    const char* what;
    std::string bytes;
    std::string ledger;
  };
  const Case cases[] = {
      {"ANSI (GBK)", Iconv(kIni, "GBK", "UTF-8"), kLedger},
      {"UTF-8 with a byte-order mark", "\xEF\xBB\xBF" + kIni, kLedger},
      {"UTF-8 without a mark", kIni, kLedger},
      {"UTF-16 little-endian", "\xFF\xFE"s + Iconv(kIni, "UTF-16LE", "UTF-8"), kLedger},
      {"UTF-16 big-endian", "\xFE\xFF"s + Iconv(kIni, "UTF-16BE", "UTF-8"), kLedger},
      {"UTF-8 beyond the BMP", emoji_ini, "C:\\批次🙂\\a.db"},
      {"UTF-16 beyond the BMP", "\xFF\xFE"s + Iconv(emoji_ini, "UTF-16LE", "UTF-8"), "C:\\批次🙂\\a.db"},
      {"UTF-8 mark and beyond the BMP", "\xEF\xBB\xBF" + emoji_ini, "C:\\批次🙂\\a.db"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string text = IniTextInUtf8(c.bytes, GbkToUtf8);
    EXPECT_EQ(IniLedger(text), c.ledger);
  }
  // The language setting reads the same way from every form.
  for (const std::string& bytes : {Iconv(kIni, "GBK", "UTF-8"), "\xFF\xFE"s + Iconv(kIni, "UTF-16LE", "UTF-8")}) {
    EXPECT_EQ(ChosenLanguage(IniTextInUtf8(bytes, GbkToUtf8), "", 0x0804), Language::English);
  }
}

TEST(IniTextInUtf8, AnsiOnlyWhenNoMarkAndNotUtf8) {
  int calls = 0;
  auto counting = [&calls](std::string_view bytes) {
    ++calls;
    std::string marked(1, '<');
    marked.append(bytes);
    marked.push_back('>');
    return marked;
  };
  EXPECT_EQ(IniTextInUtf8("ledger=a.db", counting), "ledger=a.db");  // ASCII is UTF-8
  EXPECT_EQ(IniTextInUtf8("", counting), "");
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(IniTextInUtf8("a=\xE9", counting), "<a=\xE9>");  // Latin-1 é: no UTF-8
  EXPECT_EQ(calls, 1);
}

TEST(IniTextInUtf8, LoneSurrogatesAndOddBytes) {
  // A high surrogate without its low one, then "a", then an odd last byte.
  EXPECT_EQ(IniTextInUtf8("\xFF\xFE\x00\xD8" "a\x00" "b"s, GbkToUtf8), "\xEF\xBF\xBD" "a");
  EXPECT_EQ(IniTextInUtf8("\xFE\xFF\xDC\x00\x00" "a"s, GbkToUtf8), "\xEF\xBF\xBD" "a");
}

TEST(IsUtf8, TableOfForms) {
  struct Case {
    std::string bytes;
    bool utf8;
  };
  const Case cases[] = {
      {"", true},
      {"plain", true},
      {"\xC2\x80", true},               // U+0080, the least of two bytes
      {"\xDF\xBF", true},               // U+07FF
      {"\xE0\xA0\x80", true},           // U+0800
      {"\xEF\xBF\xBF", true},           // U+FFFF
      {"\xF0\x90\x80\x80", true},       // U+10000
      {"\xF4\x8F\xBF\xBF", true},       // U+10FFFF
      {"\xC0\x80", false},              // overlong NUL
      {"\xC1\xBF", false},              // overlong
      {"\xE0\x9F\xBF", false},          // overlong three bytes
      {"\xF0\x8F\xBF\xBF", false},      // overlong four bytes
      {"\xED\xA0\x80", false},          // a surrogate
      {"\xF4\x90\x80\x80", false},      // beyond U+10FFFF
      {"\xF5\x80\x80\x80", false},
      {"\x80", false},                  // a lone continuation byte
      {"\xC3", false},                  // cut short
      {"\xE4\xB8", false},
      {"\xC3" "a", false},              // no continuation
      {"\xD5\xCB\xB1\xBE", false},      // GBK 账本
      {"\xE8\xB4\xA6\xE6\x9C\xAC", true},  // UTF-8 账本
  };
  for (const Case& c : cases) EXPECT_EQ(IsUtf8(c.bytes), c.utf8) << testing::PrintToString(c.bytes);
}

TEST(ChosenLanguage, UiLanguageUnlessTheIniNamesOne) {
  struct Case {
    const char* what;
    std::string_view machine, user;
    unsigned ui;
    Language expected;
  };
  const Case cases[] = {
      {"zh-CN", "", "", 0x0804, Language::Chinese},
      {"zh-TW", "", "", 0x0404, Language::Chinese},
      {"zh-HK", "", "", 0x0C04, Language::Chinese},
      {"zh-SG", "", "", 0x1004, Language::Chinese},
      {"zh-MO", "", "", 0x1404, Language::Chinese},
      {"en-US", "", "", 0x0409, Language::English},
      {"ja-JP", "", "", 0x0411, Language::English},
      {"hi-IN", "", "", 0x0439, Language::English},
      {"vi-VN", "", "", 0x042A, Language::English},
      {"ko-KR (primary 0x12)", "", "", 0x0412, Language::English},
      {"language 0x404 of another sublanguage bit pattern", "", "", 0x7C04, Language::Chinese},
      {"machine says en", "language=en", "", 0x0804, Language::English},
      {"machine says zh", "[Corvane]\nLanguage = ZH\n", "", 0x0409, Language::Chinese},
      {"user over machine", "language=en", "language=zh", 0x0409, Language::Chinese},
      {"user's unknown value falls to machine", "language=en", "language=fr", 0x0804, Language::English},
      {"unknown values fall to the UI", "language=fr", "language=", 0x0804, Language::Chinese},
      {"a commented line counts not", "; language=en\n", "", 0x0804, Language::Chinese},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ChosenLanguage(c.machine, c.user, c.ui), c.expected);
  }
  EXPECT_EQ(LanguageNamed("En"), Language::English);
  EXPECT_EQ(LanguageNamed("zh-cn"), std::nullopt);
}

}  // namespace
}  // namespace corvane::app
