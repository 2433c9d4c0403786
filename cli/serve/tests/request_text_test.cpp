// The web view's reading of requests: tables of texts and what each gives.
#include "request_text.h"

#include <gtest/gtest.h>

namespace corvane::cli::serve {
namespace {

// Covers whole escapes in either case of hex digit, escapes cut off after none or one digit, and a
// bad character in either digit's place. "a+b" appears twice because only the flag decides what
// the plus becomes.
TEST(PercentDecode, Table) {
  struct Case {
    std::string_view text;
    bool plus_is_space;
    std::optional<std::string> decoded;
  };
  // The row with a raw NUL gives its length explicitly; built from the literal alone, the view
  // would end before the NUL and test just "a".
  const Case cases[] = {
      {"", false, ""},
      {"/batches", false, "/batches"},
      {"a%20b", false, "a b"},
      {"a+b", false, "a+b"},
      {"a+b", true, "a b"},
      {"%2e%2E", false, ".."},
      {"%E5%B7%A5", false, "\xE5\xB7\xA5"},
      {"%", false, std::nullopt},
      {"%4", false, std::nullopt},
      {"a%4", false, std::nullopt},
      {"%41", false, "A"},
      {"x%41", false, "xA"},
      {"%zz", false, std::nullopt},
      {"%g0", false, std::nullopt},
      {"%0g", false, std::nullopt},
      {"%00", false, std::nullopt},
      {std::string_view("a\0b", 3), false, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(PercentDecode(c.text, c.plus_is_space), c.decoded) << c.text;
}

// One target joins the cases that affect each other: a repeated key, an empty pair between two
// ampersands, a key without '=', a plus and a fragment.
TEST(ParseTarget, PathAndQuery) {
  const std::optional<Target> target = ParseTarget("/batches?station=line%201&status=issued&&x&station=2&q=a+b#frag");
  // Stops the test here on a refusal, since the lines below dereference the optional.
  ASSERT_TRUE(target);
  EXPECT_EQ(target->path, "/batches");
  EXPECT_EQ(target->Value("station"), "line 1");  // the first of two
  EXPECT_EQ(target->Value("status"), "issued");
  EXPECT_EQ(target->Value("x"), "");
  EXPECT_EQ(target->Value("q"), "a b");
  EXPECT_EQ(target->Value("missing"), "");
  // The pairs are station, status, x, the second station and q: the empty one is skipped, while
  // the repeated key is kept and merely hidden by Value.
  EXPECT_EQ(target->query.size(), 5u);
}

// The first four do not start with a slash. The others do, but hold a bad escape or an encoded
// NUL, in the path, a key or a value: any one of them refuses the whole target.
TEST(ParseTarget, Refusals) {
  for (const std::string_view bad : {"", "batches", "*", "http://example.com/", "/%zz", "/a?b=%", "/a?%00=1", "/%00"}) {
    EXPECT_FALSE(ParseTarget(bad)) << bad;
  }
  EXPECT_EQ(ParseTarget("/a+b")->path, "/a+b");  // '+' is a space only in the query
  EXPECT_EQ(ParseTarget("/%2e%2e/x")->path, "/../x");  // decoded, then no page matches
}

// Port 0 and 65535 are the two ends of the range and 65536 is just past it. "::1:80" is refused
// because without brackets nothing says where the address ends.
TEST(ParseListen, Table) {
  struct Case {
    std::string_view text;
    std::optional<std::pair<std::string, int>> listen;
  };
  const Case cases[] = {
      {"127.0.0.1:8080", std::pair{"127.0.0.1", 8080}},
      {":8080", std::pair{"127.0.0.1", 8080}},
      {"0.0.0.0:0", std::pair{"0.0.0.0", 0}},
      {"[::1]:65535", std::pair{"::1", 65535}},
      {"localhost:80", std::pair{"localhost", 80}},
      {"host.lan:1", std::pair{"host.lan", 1}},
      {"127.0.0.1", std::nullopt},
      {"127.0.0.1:", std::nullopt},
      {"127.0.0.1:65536", std::nullopt},
      {"127.0.0.1:-1", std::nullopt},
      {"127.0.0.1:80x", std::nullopt},
      {"::1:80", std::nullopt},
      {"[::1]80", std::nullopt},
      {"[::1", std::nullopt},
      {"a b:80", std::nullopt},
      {"a/b:80", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    const std::optional<ListenAddress> listen = ParseListen(c.text);
    // An ASSERT rather than an EXPECT: past this line both optionals are known to agree, so
    // testing `listen` is enough before reading `c.listen`.
    ASSERT_EQ(listen.has_value(), c.listen.has_value()) << c.text;
    if (listen) {
      EXPECT_EQ(listen->host, c.listen->first) << c.text;
      EXPECT_EQ(listen->port, c.listen->second) << c.text;
    }
  }
}

// The rows vary one thing at a time against three listeners: port, case, brackets, and names that
// merely begin with an address or with the listening name.
TEST(HostAllowed, Table) {
  const ListenAddress loopback{"127.0.0.1", 8080};
  // Mixed case on the listening side shows that both names are lowered before they are compared.
  const ListenAddress named{"Factory-View.lan", 8080};
  const ListenAddress default_port{"127.0.0.1", 80};
  struct Case {
    std::string_view host;
    // A reference, so the three addresses above must outlive the table.
    const ListenAddress& listen;
    bool is_loopback;
    bool allowed;
  };
  // "08080" passes because ports are compared as numbers. "127.0.0.1.:8080" has an empty fifth
  // part and "127.1:8080" just two parts, so neither counts as an IPv4 address, and neither equals
  // the listening name.
  const Case cases[] = {
      {"127.0.0.1:8080", loopback, true, true},
      {"localhost:8080", loopback, true, true},
      {"LOCALHOST:8080", loopback, true, true},
      {"[::1]:8080", loopback, true, true},
      {"10.0.0.7:8080", loopback, true, true},  // an address cannot be rebound
      {" 127.0.0.1:8080 ", loopback, true, true},
      {"127.0.0.1", loopback, true, false},  // the port is 8080, not 80
      {"127.0.0.1:8081", loopback, true, false},
      {"127.0.0.1:08080", loopback, true, true},
      {"127.0.0.1:80800", loopback, true, false},
      {"localhost:8080", named, false, false},  // localhost names this server only on loopback
      {"attacker.example:8080", loopback, true, false},
      {"127.0.0.1.nip.io:8080", loopback, true, false},
      {"127.0.0.1.:8080", loopback, true, false},
      {"127.1:8080", loopback, true, false},
      {"256.0.0.1:8080", loopback, true, false},
      {"1.2.3.4.5:8080", loopback, true, false},
      {"[::1]x:8080", loopback, true, false},
      {"[localhost]:8080", loopback, true, false},
      {"::1:8080", loopback, true, false},
      {"factory-view.lan:8080", named, false, true},
      {"factory-view.lan.evil:8080", named, false, false},
      {"127.0.0.1", default_port, true, true},
      {"localhost", default_port, true, true},
      {"", loopback, true, false},
      {":8080", loopback, true, false},
      {"[]:8080", loopback, true, false},
  };
  for (const Case& c : cases) EXPECT_EQ(HostAllowed(c.host, c.listen, c.is_loopback), c.allowed) << c.host;
}

// Weights outside 0 to 1 or unreadable count as 0, so "zh;q=2" falls back to English.
TEST(PreferredLanguage, Table) {
  struct Case {
    std::string_view header;
    Language language;
  };
  // "zhx" shows that a tag must be "zh" itself or go on with a hyphen. In the row with "*", the
  // wildcard counts as English and wins by 0.5 to 0.4. The row of bare punctuation yields empty
  // tags, which match neither language.
  const Case cases[] = {
      {"", Language::English},
      {"zh-CN", Language::Chinese},
      {"zh", Language::Chinese},
      {"ZH-tw", Language::Chinese},
      {"zh-CN,zh;q=0.9,en;q=0.8", Language::Chinese},
      {"en-US,en;q=0.9,zh-CN;q=0.8", Language::English},
      {"en;q=0.5, zh;q=0.8", Language::Chinese},
      {"fr-FR, zh;q=0.3", Language::Chinese},
      {"fr-FR", Language::English},
      {"zh;q=0", Language::English},
      {"zh;q=abc", Language::English},
      {"zh;q=2", Language::English},
      {"zhx", Language::English},
      {"*;q=0.5, zh;q=0.4", Language::English},
      {",,;;q=,", Language::English},
  };
  for (const Case& c : cases) EXPECT_EQ(PreferredLanguage(c.header), c.language) << c.header;
}

// The year has no range of its own, so 0000 and 9999 both pass. The last refused text is ten
// characters long, which gets it past the length test; it fails for want of the hyphens.
TEST(IsDay, Table) {
  for (const std::string_view day : {"2026-12-17", "0000-01-01", "9999-12-31"}) EXPECT_TRUE(IsDay(day)) << day;
  for (const std::string_view text : {"", "2026-12-1", "2026-13-01", "2026-00-10", "2026-12-00", "2026-12-32",
                                      "2026/12/17", "2026-12-17T", "2o26-12-17", "' OR 1=1 -"}) {
    EXPECT_FALSE(IsDay(text)) << text;
  }
}

// Separators in a row, such as "\r\n" or a comma between spaces, must not produce empty words.
// With a limit of 2 the third word is dropped without an error, and a limit of 0 gives an empty
// list.
TEST(Words, SeparatorsAndLimit) {
  EXPECT_EQ(Words(" a,b;c\r\nd\te  ,, ", 10), (std::vector<std::string>{"a", "b", "c", "d", "e"}));
  EXPECT_EQ(Words("a b c", 2), (std::vector<std::string>{"a", "b"}));
  EXPECT_TRUE(Words(" ,;\n", 10).empty());
  EXPECT_TRUE(Words("a", 0).empty());
}

}  // namespace
}  // namespace corvane::cli::serve
