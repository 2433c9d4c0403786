// The pieces of `corvane info`: lines read in blocks, the platform's SHA-1,
// and the text and JSON reports.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "info_report.h"
#include "line_reader.h"
#include "sha1.h"

namespace corvane::cli {
namespace {

// The lines of `content`, each with its full length after a "/" when it was
// cut short at `longest` bytes.
std::vector<std::string> Lines(std::string_view content, std::size_t block, std::size_t most_per_read,
                               std::size_t longest = kLongestLine) {
  // The read callback below captures this by reference, so it carries over from one call to the
  // next; the subtraction in the callback can't wrap because it never passes the end of the
  // content.
  std::size_t position = 0;
  // The reader pulls its input through this callback, which tells the end by returning 0. That
  // happens once position has reached the content's size, and again on any later call.
  LineReader reader(
      [&](char* data, std::size_t size) {
        // Giving fewer bytes than asked for imitates a slow source such as a pipe: with 5 bytes of
        // content, a request of 7 and most_per_read 2, the calls return 2, 2, 1 and then 0. The
        // reader must not take a short read for the end.
        const std::size_t n = std::min({size, most_per_read, content.size() - position});
        content.copy(data, n, position);
        position += n;
        return n;
      },
      block, longest);
  std::vector<std::string> lines;
  std::string_view line;
  // Each line is copied into a string before the next call, so the result doesn't depend on how
  // long the reader keeps the bytes behind the view.
  while (reader.Next(line)) {
    EXPECT_LE(line.size(), longest);
    lines.emplace_back(line);
    // The two lengths differ only for a line that was cut: "abcdefghij" at a longest of 4 comes
    // back as "abcd/10". A "/" in the content itself would look the same, so the cases have none.
    if (reader.length() != line.size()) {
      lines.back() += '/';
      lines.back() += std::to_string(reader.length());
    }
  }
  // Line ends and the cut-off parts of long lines count as well, so a reader that skips bytes
  // without counting them fails here even when its lines are right.
  EXPECT_EQ(reader.bytes_done(), content.size()) << content;
  return lines;
}

TEST(LineReader, SplitsAtLfAndCrLfAtAnyBlockSize) {
  using V = std::vector<std::string>;
  struct Case {
    std::string_view content;
    V lines;
  };
  // An empty content has no line, an LF at the very end opens no further one, and a last line
  // without an LF still counts. The content with zero bytes needs its explicit length, since a
  // plain literal would end at the first of them.
  const Case cases[] = {
      {"", {}},
      {"\n", {""}},
      {"\r\n", {""}},
      {"a", {"a"}},
      {"a\n", {"a"}},
      {"a\r\nbb\nccc", {"a", "bb", "ccc"}},
      {"a\n\nb\r\n\r\n", {"a", "", "b", ""}},
      {"a\r\r\nb\rc\r", {"a\r", "b\rc\r"}},  // only the CR right before an LF belongs to the line end
      {std::string_view("a\0b\n\0", 5), {std::string("a\0b", 3), std::string(1, '\0')}},
      {"35145805000001234567890\r\nAF0123450ABCDE", {"35145805000001234567890", "AF0123450ABCDE"}},
  };
  for (const Case& c : cases) {
    // Block 1 parts every CR from its LF, so the reader has to remember a CR across reads; 64
    // holds each of these contents whole.
    for (const std::size_t block : {1, 2, 3, 7, 64}) {
      for (const std::size_t most : {1, 2, 1000}) {
        EXPECT_EQ(Lines(c.content, block, most), c.lines) << "'" << c.content << "' block " << block;
      }
    }
  }
}

// A line longer than the reader holds is given cut short with its full
// length, wherever the blocks end, and the lines behind it are unharmed.
TEST(LineReader, CutsALongLineShortAndCountsItsLength) {
  using V = std::vector<std::string>;
  struct Case {
    std::string_view content;
    V lines;
  };
  // All cases run with a longest of 4. In "abcd\r\n" the CR is the fifth byte, yet the line isn't
  // cut: whether the CR counts is known only when the next byte is seen.
  const Case cases[] = {
      {"abcd\nabcde\r\nab", {"abcd", "abcd/5", "ab"}},
      {"abcd\r\nabcd\r\r\n", {"abcd", "abcd/5"}},  // the CR before the LF is no part of the line
      {"abcdefghij", {"abcd/10"}},
      {"abcdefghij\r", {"abcd/11"}},  // a CR at the very end is no line end
      {"abcdefghij\n\nxy\n", {"abcd/10", "", "xy"}},
      {"abcdefghijklmnopqrstuvwxyz\r\nabcdefghijklmnopqrstuvwxyz", {"abcd/26", "abcd/26"}},
  };
  for (const Case& c : cases) {
    for (const std::size_t block : {1, 2, 3, 7, 64}) {
      // Reads of 5 bytes end one byte past the limit of 4, next to those that end before it.
      for (const std::size_t most : {1, 2, 5, 1000}) {
        EXPECT_EQ(Lines(c.content, block, most, 4), c.lines) << "'" << c.content << "' block " << block << " most " << most;
      }
    }
  }
}

// Writes the high half of each byte first and in lower case, as the expected digests are written:
// 0xda becomes "da".
std::string Hex(const Sha1Digest& digest) {
  std::string text;
  for (const std::uint8_t b : digest) {
    text += "0123456789abcdef"[b >> 4];
    text += "0123456789abcdef"[b & 15];
  }
  return text;
}

// Only a view: the text must outlive the span. Each caller here uses it within one expression,
// while the text is held by the cases.
std::span<const std::uint8_t> Bytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

TEST(Sha1, GivesTheDigestsOfFips180) {
  struct Case {
    std::string_view text, digest;
  };
  // Kept in a variable of its own because the case holds just a view of it. Its length is exactly
  // 15625 blocks of 64 bytes, so the padding falls into a block of its own.
  const std::string million(1000000, 'a');
  const Case cases[] = {
      {"", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
      {"abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
      {million, "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
  };
  for (const Case& c : cases) {
    // The message shows at most 60 characters, or a failure would print the million letters.
    EXPECT_EQ(Hex(Sha1(Bytes(c.text))), c.digest) << c.text.substr(0, 60);
#ifdef _WIN32
    // Windows has a second way to the digest, which must agree with the first on every case.
    EXPECT_EQ(Hex(Sha1WithHashObject(Bytes(c.text))), c.digest) << c.text.substr(0, 60);
#endif
  }
}

// Sends all ids through one InfoReport, so that what it carries from one id to the next, its
// counts and the blank line between blocks, is tested too. The number of invalid ids is handed out
// only when the caller passes a pointer.
std::string Report(std::vector<std::string_view> ids, bool json, bool meid, std::int64_t* invalid = nullptr) {
  InfoReport report(json, meid, Sha1);
  std::string out;
  for (const std::string_view id : ids) report.Add(id, out);
  // Invalid ids are counted as well.
  EXPECT_EQ(report.count(), static_cast<std::int64_t>(ids.size()));
  if (invalid != nullptr) *invalid = report.invalid();
  return out;
}

TEST(InfoReport, TextBlocksAreAlignedAndGrouped) {
  std::int64_t invalid = 0;
  // One id of each kind. The MEID's decimal form converts its two parts separately: AF012345 is
  // 2936087365 in ten digits, 0ABCDE is 703710 filled up to eight as 00703710, and the check digit
  // 0 follows.
  const std::string text =
      Report({"af 01 23 45 0a bc de c", "351458050000013", "3568680000414120", "35\xA1\t"}, false, false, &invalid);
  // Values start at column 16, and blank lines stand only between blocks. A wrong check digit
  // still leaves all fields, shown with the right digit 2, whereas an unreadable id gets no more
  // than three rows and only its first bad character is named, counted from 1.
  EXPECT_EQ(text,
            "input          af 01 23 45 0a bc de c\n"
            "type           MEID\n"
            "valid          yes\n"
            "hexadecimal    AF 01 23 45 0A BC DE C\n"
            "decimal        29360 87365 0070 3710 0\n"
            "manufacturer   AF012345\n"
            "serial         0ABCDE\n"
            "pseudo-ESN     8016B128\n"
            "\n"
            "input          351458050000013\n"
            "type           IMEI\n"
            "valid          no: wrong check digit 3, expected 2\n"
            "IMEI           35-145805-000001-2\n"
            "TAC            35145805\n"
            "serial         000001\n"
            "check digit    2\n"
            "\n"
            "input          3568680000414120\n"
            "type           IMEISV\n"
            "valid          yes\n"
            "IMEISV         35-686800-004141-20\n"
            "TAC            35686800\n"
            "serial         004141\n"
            "SVN            20\n"
            "\n"
            "input          35\\xA1\\x09\n"
            "type           unknown\n"
            "valid          no: bad character \\xA1 at position 3\n");
  // The IMEI with the wrong check digit and the id with the bad character.
  EXPECT_EQ(invalid, 2);
}

TEST(InfoReport, JsonHasEveryKeyOnOneLine) {
  struct Case {
    std::string_view id;
    bool meid;
    std::string_view json;
  };
  // The raw strings need the delimiter j because one error text contains a parenthesis followed by
  // a quote, which would end a plain raw string. The flag makes the 14 digits of the second case a
  // MEID, with 0x35145805 giving 0890525701. 4294967296 is one more than eight hex digits can
  // hold, so every field taken from the body is null.
  const Case cases[] = {
      {"AF0123450ABCDEC", false,
       R"j({"input":"AF0123450ABCDEC","type":"MEID","valid":true,"error":null,"body":"AF0123450ABCDE","check":"C",)j"
       R"j("tac":null,"manufacturer":"AF012345","serial":"0ABCDE","svn":null,"decimal":"293608736500703710",)j"
       R"j("decimal_check":"0","pesn":"8016B128"})j"},
      {"35145805000001", true,
       R"j({"input":"35145805000001","type":"MEID","valid":true,"error":null,"body":"35145805000001","check":"2",)j"
       R"j("tac":null,"manufacturer":"35145805","serial":"000001","svn":null,"decimal":"089052570100000001",)j"
       R"j("decimal_check":"1","pesn":"8059FFB8"})j"},
      {"35-145805-000001-2", false,
       R"j({"input":"35-145805-000001-2","type":"IMEI","valid":true,"error":null,"body":"35145805000001",)j"
       R"j("check":"2","tac":"35145805","manufacturer":null,"serial":"000001","svn":null,"decimal":null,)j"
       R"j("decimal_check":null,"pesn":null})j"},
      {"3568680000414120", false,
       R"j({"input":"3568680000414120","type":"IMEISV","valid":true,"error":null,"body":"3568680000414120",)j"
       R"j("check":null,"tac":"35686800","manufacturer":null,"serial":"004141","svn":"20","decimal":null,)j"
       R"j("decimal_check":null,"pesn":null})j"},
      {"4294967296000000000", false,
       R"j({"input":"4294967296000000000","type":"MEID","valid":false,)j"
       R"j("error":"manufacturer code 4294967296 out of range (at most 4294967295)","body":null,"check":null,)j"
       R"j("tac":null,"manufacturer":null,"serial":null,"svn":null,"decimal":null,"decimal_check":null,"pesn":null})j"},
      // Quotes, backslashes, controls and bytes beyond ASCII are escaped.
      {"\"\\\x01\xD2\xBB", false,
       R"j({"input":"\"\\\u0001\u00D2\u00BB","type":null,"valid":false,"error":"bad character '\"' at position 1",)j"
       R"j("body":null,"check":null,"tac":null,"manufacturer":null,"serial":null,"svn":null,"decimal":null,)j"
       R"j("decimal_check":null,"pesn":null})j"},
  };
  // Each object ends with a line feed, which the expected texts leave out.
  for (const Case& c : cases) EXPECT_EQ(Report({c.id}, true, c.meid), std::string(c.json) + "\n");
}

}  // namespace
}  // namespace corvane::cli
