// Duplicate identifiers: which places repeat an earlier body, and where that
// body stood first.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <random>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "body_key.h"
#include "duplicate_finder.h"
#include "entry_buckets.h"

namespace corvane::cli {
namespace {

struct Line {
  std::string body;
  LinePlace place;
};

std::vector<Duplicate> Found(SerialMode mode, const std::vector<Line>& lines, std::uint64_t expected = 0) {
  DuplicateFinder finder(mode, expected);
  for (const Line& line : lines) finder.Add(line.body, line.place);
  std::vector<Duplicate> found;
  finder.Report([&](const Duplicate& d) { found.push_back(d); });
  return found;
}

std::string Shown(const std::vector<Duplicate>& found) {
  std::string out;
  for (const Duplicate& d : found) {
    out += std::to_string(d.at.file) + ":" + std::to_string(d.at.line) + " of " + std::to_string(d.first.file) + ":" +
           std::to_string(d.first.line) + "\n";
  }
  return out;
}

// What a plain map of every identity seen gives: a body's identity is its
// bytes, with the letters in upper case for MEID (no byte here trails a
// double-byte character).
std::vector<Duplicate> Expected(SerialMode mode, const std::vector<Line>& lines) {
  std::unordered_map<std::string, LinePlace> first;
  std::vector<Duplicate> expected;
  for (const Line& line : lines) {
    std::string identity = line.body;
    if (mode == SerialMode::Meid) {
      for (char& c : identity) c = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    }
    const auto [where, added] = first.try_emplace(identity, line.place);
    if (!added) expected.push_back({line.place, where->second});
  }
  return expected;
}

// Compares the finder with the map; on a difference, shows the first one.
void ExpectAgreesWithAMap(SerialMode mode, const std::vector<Line>& lines, std::uint64_t hint = 0) {
  const std::vector<Duplicate> expected = Expected(mode, lines);
  const std::vector<Duplicate> found = Found(mode, lines, hint);
  EXPECT_EQ(found.size(), expected.size()) << "hint " << hint;
  for (std::size_t i = 0; i < std::min(found.size(), expected.size()); ++i) {
    if (!(found[i] == expected[i])) {
      ADD_FAILURE() << "duplicate " << i << ", hint " << hint << ": found, expected\n" << Shown({found[i], expected[i]});
      return;
    }
  }
}

// The bucket that a body's entry goes to: the top bits of its mixed key.
std::uint64_t BucketOfBody(const std::string& body, SerialMode mode) {
  return MixKey(PackedBody(body, mode)) >> kEntryKeyBits;
}

struct Case {
  const char* name;
  SerialMode mode;
  std::vector<Line> lines;
  std::vector<Duplicate> duplicates;
};

TEST(DuplicateFinder, ReportsEachLaterCopyWithTheFirstPlace) {
  constexpr auto kImei = SerialMode::Imei;
  constexpr auto kMeid = SerialMode::Meid;
  const Case cases[] = {
      {"nothing added", kImei, {}, {}},
      {"one body", kImei, {{"35145805000001", {0, 1}}}, {}},
      {"no duplicate", kImei,
       {{"35145805000001", {0, 1}}, {"35145805000002", {0, 2}}, {"35145805000010", {0, 3}}, {"45145805000001", {0, 4}}},
       {}},
      {"one duplicate", kImei,
       {{"35145805000001", {0, 1}}, {"35145805000002", {0, 2}}, {"35145805000001", {0, 5}}},
       {{{0, 5}, {0, 1}}}},
      {"three copies give two duplicates of the first", kImei,
       {{"35145805000001", {0, 2}}, {"35145805000001", {0, 3}}, {"35145805000001", {0, 9}}},
       {{{0, 3}, {0, 2}}, {{0, 9}, {0, 2}}}},
      {"several bodies repeated, reported in input order", kImei,
       {{"35145805000001", {0, 1}},
        {"35145805000002", {0, 2}},
        {"35145805000003", {0, 3}},
        {"35145805000003", {0, 4}},
        {"35145805000002", {0, 5}},
        {"35145805000001", {0, 6}},
        {"35145805000002", {0, 7}}},
       {{{0, 4}, {0, 3}}, {{0, 5}, {0, 2}}, {{0, 6}, {0, 1}}, {{0, 7}, {0, 2}}}},
      {"across two files", kImei,
       {{"35145805000001", {0, 1}}, {"35145805000002", {0, 2}}, {"35145805000002", {1, 1}}, {"35145805000001", {1, 2}}},
       {{{1, 1}, {0, 2}}, {{1, 2}, {0, 1}}}},
      {"files that hold no identifier are skipped in the numbering", kImei,
       {{"35145805000001", {2, 4}}, {"35145805000001", {7, 1}}},
       {{{7, 1}, {2, 4}}}},
      {"MEID letters in either case", kMeid,
       {{"A0000000002329", {0, 1}}, {"a0000000002329", {0, 2}}, {"a0000000002329", {1, 3}}, {"A000000000232a", {1, 4}}},
       {{{0, 2}, {0, 1}}, {{1, 3}, {0, 1}}}},
      {"IMEI bodies compare byte for byte", kImei,
       {{"A0000000002329", {0, 1}}, {"a0000000002329", {0, 2}}, {"3514580500000a", {0, 3}}, {"3514580500000A", {0, 4}},
        {"3514580500000a", {0, 5}}},
       {{{0, 5}, {0, 3}}}},
      {"decimal bodies are the same in MEID mode", kMeid,
       {{"35145805000001", {0, 1}}, {"35145805000001", {0, 2}}},
       {{{0, 2}, {0, 1}}}},
      {"leading zeros and lengths count", kImei,
       {{"00000000000001", {0, 1}}, {"000000000000001", {0, 2}}, {"0000000000000001", {0, 3}},
        {"00000000000000001", {0, 4}}, {"1", {0, 5}}, {"000000000000001", {0, 6}}, {"0000000000000001", {0, 7}},
        {"00000000000000001", {0, 8}}, {"00000000000001", {0, 9}}},
       {{{0, 6}, {0, 2}}, {{0, 7}, {0, 3}}, {{0, 8}, {0, 4}}, {{0, 9}, {0, 1}}}},
      {"odd lengths in MEID mode, letters in either case", kMeid,
       {{"A00000000023290", {0, 1}}, {"a00000000023290", {0, 2}}, {"A0000000002329", {0, 3}},
        {"A000000000232", {0, 4}}, {"a000000000232", {0, 5}}},
       {{{0, 2}, {0, 1}}, {{0, 5}, {0, 4}}}},
      {"bytes outside the alphabet", kImei,
       {{"3514580500000\t1", {0, 1}}, {"35145805000001\t", {0, 2}}, {"3514580500000\t1", {0, 3}},
        {"\xD2\xBB\xB6\xFE\xC8\xFD\xCB\xC4\xCE\xE5\xC1\xF9\xC6\xDF", {0, 4}},
        {"\xD2\xBB\xB6\xFE\xC8\xFD\xCB\xC4\xCE\xE5\xC1\xF9\xC6\xDF", {0, 5}}, {"3514580500000x", {0, 6}},
        {"3514580500000X", {0, 7}}, {"3514580500000:", {0, 8}}, {"3514580500000/", {0, 9}}},
       {{{0, 3}, {0, 1}}, {{0, 5}, {0, 4}}}},
      // The trail byte of a double-byte character is no letter: "\xB0" "a"
      // and "\xB0" "A" are two different characters.
      {"double-byte characters keep their case in MEID mode", kMeid,
       {{"A000000000232\xB0" "a", {0, 1}}, {"A000000000232\xB0" "A", {0, 2}}, {"a000000000232\xB0" "a", {0, 3}},
        {"A000000000232\xB0" "a", {0, 4}}},
       {{{0, 3}, {0, 1}}, {{0, 4}, {0, 1}}}},
      {"a zero byte is part of the body", kImei,
       {{std::string("3514580500000\0" "1", 15), {0, 1}}, {"35145805000001", {0, 2}},
        {std::string("3514580500000\0" "1", 15), {0, 3}}},
       {{{0, 3}, {0, 1}}}},
      {"far lines and files", kImei,
       {{"35145805000001", {0, 1}}, {"35145805000002", {0, 200}}, {"35145805000003", {0, 1'000'000'000'000}},
        {"35145805000002", {0xFFFFFFFF, 1}}, {"35145805000003", {0xFFFFFFFF, 0xFFFFFFFFFFFFFFFF}}},
       {{{0xFFFFFFFF, 1}, {0, 200}}, {{0xFFFFFFFF, 0xFFFFFFFFFFFFFFFF}, {0, 1'000'000'000'000}}}},
  };
  for (const Case& c : cases) {
    for (const std::uint64_t expected : {std::uint64_t{0}, std::uint64_t{3}, std::uint64_t{100'000}}) {
      EXPECT_EQ(Shown(Found(c.mode, c.lines, expected)), Shown(c.duplicates)) << c.name << ", expected " << expected;
    }
  }
}

// Several identifiers to a line: their places carry columns, and a line
// read whole (column 0) may stand beside lines read as columns, at any
// distance, across the steps that take more than one byte.
TEST(DuplicateFinder, PlacesWithColumns) {
  const std::vector<Line> lines = {
      {"35145805000001", {0, 1, 1}},     {"35145805000001", {0, 1, 2}},       {"35145805000002", {0, 1, 3}},
      {"35145805000002", {0, 2, 0}},     {"35145805000003", {0, 70, 1}},      {"35145805000001", {0, 70, 200}},
      {"35145805000003", {0, 71, 0}},    {"35145805000004", {1, 1, 0}},       {"35145805000004", {1, 1'000'000, 7}},
      {"35145805000003", {2, 0xFFFFFFFFFFFFFFFF, 0xFFFFFFFF}},
  };
  const std::vector<Duplicate> expected = {
      {{0, 1, 2}, {0, 1, 1}},   {{0, 2, 0}, {0, 1, 3}},   {{0, 70, 200}, {0, 1, 1}},
      {{0, 71, 0}, {0, 70, 1}}, {{1, 1'000'000, 7}, {1, 1, 0}}, {{2, 0xFFFFFFFFFFFFFFFF, 0xFFFFFFFF}, {0, 70, 1}},
  };
  EXPECT_EQ(Found(SerialMode::Imei, lines), expected);
  // Many places, so that reading starts from checkpoints too, against a
  // map of the first places.
  std::vector<Line> many;
  std::vector<Duplicate> many_expected;
  std::unordered_map<std::string, LinePlace> first;
  for (std::uint64_t line = 1; line < 3000; ++line) {
    for (std::uint32_t column = 0; column <= (line % 7 == 0 ? 0u : 3u); ++column) {
      if (column == 0 && line % 7 != 0) continue;
      const LinePlace place{static_cast<std::uint32_t>(line / 1000), line * 100 + line % 5 * 17, column};
      // (Formatted whole: MinGW's i686 g++ 12 warns falsely on a string
      // joined to std::to_string.)
      char text[32];
      std::snprintf(text, sizeof text, "4514580500%04u", static_cast<unsigned>(1000 + (line * 3 + column) % 1700));
      const std::string body = text;
      many.push_back({body, place});
      const auto [where, added] = first.try_emplace(body, place);
      if (!added) many_expected.push_back({place, where->second});
    }
  }
  EXPECT_EQ(Found(SerialMode::Imei, many), many_expected);
}

TEST(DuplicateFinder, RefusesPlacesOutOfOrder) {
  const std::vector<std::vector<LinePlace>> wrong = {
      {{0, 0}},          // lines count from 1
      {{0, 5}, {0, 5}},  // the same line twice
      {{0, 5}, {0, 4}},
      {{1, 1}, {0, 9}},
      {{0, 5, 2}, {0, 5, 2}},  // the same column twice
      {{0, 5, 2}, {0, 5, 1}},
      {{0, 5, 2}, {0, 4, 3}},
  };
  for (const auto& places : wrong) {
    DuplicateFinder finder(SerialMode::Imei);
    for (std::size_t i = 0; i + 1 < places.size(); ++i) finder.Add("35145805000001", places[i]);
    EXPECT_THROW(finder.Add("35145805000001", places.back()), std::invalid_argument);
  }
}

// Long runs of one body between the copies of another, as when a station
// wrote the same number again and again: the copies far apart are found
// with their places, and the run is reported whole.
TEST(DuplicateFinder, FindsCopiesFarApartAcrossLongRuns) {
  std::vector<Line> lines;
  std::vector<Duplicate> expected;
  const LinePlace first_a{0, 1};
  lines.push_back({"35145805000001", first_a});
  for (const char* run : {"35145805000002", "A0000000002329", "86012300000000"}) {
    const LinePlace first_run{0, lines.back().place.line + 1};
    for (int i = 0; i < 6000; ++i) {
      const LinePlace place{0, first_run.line + static_cast<std::uint64_t>(i)};
      lines.push_back({run, place});
      if (i > 0) expected.push_back({place, first_run});
    }
    const LinePlace again{0, lines.back().place.line + 1};
    lines.push_back({"35145805000001", again});
    expected.push_back({again, first_a});
  }
  EXPECT_EQ(Shown(Found(SerialMode::Imei, lines)), Shown(expected));
}

// Every byte value at every position of a 14-digit body: the body packs
// exactly when it is all digits of the mode (hexadecimal letters in either
// case for MEID), and its value is the digits read one by one.
TEST(PackedBody, AgreesWithReadingDigitByDigit) {
  for (const SerialMode mode : {SerialMode::Imei, SerialMode::Meid}) {
    const int radix = mode == SerialMode::Imei ? 10 : 16;
    const std::string valid = mode == SerialMode::Imei ? "0123456789" : "0123456789ABCDEFabcdef";
    const std::string base = mode == SerialMode::Imei ? "35145805000001" : "A0000000002329";
    for (std::size_t position = 0; position < base.size(); ++position) {
      for (int byte = 0; byte < 256; ++byte) {
        std::string body = base;
        body[position] = static_cast<char>(byte);
        const std::uint64_t packed = PackedBody(body, mode);
        if (byte != 0 && valid.find(static_cast<char>(byte)) != std::string::npos) {
          EXPECT_EQ(packed, TaggedKey(1, std::stoull(body, nullptr, radix))) << body;
        } else {
          EXPECT_EQ(packed, kNotPacked) << position << " " << byte;
        }
      }
    }
  }
  for (const char* body : {"00000000000000", "99999999999999", "09876543210987"}) {
    EXPECT_EQ(PackedBody(body, SerialMode::Imei), TaggedKey(1, std::stoull(body))) << body;
  }
  EXPECT_EQ(PackedBody("ffffffffffffff", SerialMode::Meid), TaggedKey(1, 0xFFFFFFFFFFFFFF));
}

// A million bodies against a plain map of every body seen: bodies drawn
// from a small pool so that many repeat, spread over files with line gaps of
// every size, MEID bodies in both cases and a few that do not pack.
TEST(DuplicateFinder, AgreesWithAMapOnAMillionBodies) {
  for (const SerialMode mode : {SerialMode::Imei, SerialMode::Meid}) {
    std::mt19937_64 random(mode == SerialMode::Imei ? 17 : 21);
    const char* digits = mode == SerialMode::Imei ? "0123456789" : "0123456789abcdefABCDEF";
    const int radix = mode == SerialMode::Imei ? 10 : 22;
    std::vector<std::string> pool;
    for (int i = 0; i < 700'000; ++i) {
      std::string body(i % 1000 == 0 ? 13 + i / 1000 % 5 : 14, '0');
      for (char& c : body) c = digits[random() % radix];
      if (i % 997 == 0) body[random() % body.size()] = "x\t"[random() % 2];
      if (i % 991 == 0) body.back() = '\xB0';
      pool.push_back(body);
    }
    std::vector<Line> lines;
    lines.reserve(1'000'000);
    LinePlace place{0, 0};
    for (int i = 0; i < 1'000'000; ++i) {
      const auto roll = random() % 1000;
      if (roll == 0) place = {place.file + 1 + static_cast<std::uint32_t>(random() % 3), 0};
      place.line += roll < 900 ? 1 : roll < 990 ? 1 + random() % 200 : 1 + random() % 5'000'000;
      lines.push_back({pool[random() % pool.size()], place});
    }

    // The oracle: a body's identity is its bytes, with the letters in upper
    // case for MEID (no byte here trails a double-byte character).
    std::unordered_map<std::string, LinePlace> first(pool.size());
    std::vector<Duplicate> expected;
    for (const Line& line : lines) {
      std::string identity = line.body;
      if (mode == SerialMode::Meid) {
        for (char& c : identity) c = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
      }
      const auto [where, added] = first.try_emplace(identity, line.place);
      if (!added) expected.push_back({line.place, where->second});
    }
    ASSERT_GT(expected.size(), 100'000u);
    // With and without a hint of the size.
    const std::vector<Duplicate> found = Found(mode, lines, mode == SerialMode::Imei ? 0 : lines.size());
    ASSERT_EQ(found.size(), expected.size());
    for (std::size_t i = 0; i < found.size(); ++i) {
      if (!(found[i] == expected[i])) {
        FAIL() << "duplicate " << i << ": found, expected\n" << Shown({found[i], expected[i]});
      }
    }
  }
}

// Thousands of distinct bodies that all go to one bucket, far more than a
// bucket holds on average: its table of first occurrences grows again and
// again while copies keep coming, before and after each growth, and the
// bucket fills block after block.
TEST(DuplicateFinder, AgreesWithAMapWhenOneBucketHoldsMostBodies) {
  for (const SerialMode mode : {SerialMode::Imei, SerialMode::Meid}) {
    std::mt19937_64 random(mode == SerialMode::Imei ? 5 : 6);
    const char* digits = mode == SerialMode::Imei ? "0123456789" : "0123456789ABCDEFabcdef";
    const int radix = mode == SerialMode::Imei ? 10 : 22;
    std::vector<std::string> crowded;
    std::vector<std::string> others;
    while (crowded.size() < 6000) {
      std::string body(14, '0');
      for (char& c : body) c = digits[random() % radix];
      (BucketOfBody(body, mode) == 7 ? crowded : others).push_back(body);
    }
    std::vector<Line> lines;
    for (std::uint64_t i = 1; i <= 30'000; ++i) {
      const bool crowd = random() % 4 != 0;
      // The first half mostly new bodies, the second half mostly copies.
      const std::size_t range = i < 15'000 ? crowded.size() * i / 15'000 + 1 : crowded.size();
      lines.push_back({crowd ? crowded[random() % range] : others[random() % 3000], {0, i}});
    }
    ExpectAgreesWithAMap(mode, lines);
    ExpectAgreesWithAMap(mode, lines, lines.size());
    // Few bodies in all: the table starts at its smallest.
    lines.resize(300);
    ExpectAgreesWithAMap(mode, lines);
  }
}

// The copies of one body at every spacing around the largest step an entry
// holds (the steps beyond it are kept in a list of their own), from the
// first line on and from far into the input. Between them stands one other
// body, in another bucket, so that the spacing in the bucket is exact.
TEST(DuplicateFinder, FindsCopiesAtEverySpacingAroundTheLongestStep) {
  const std::string body = "35145805000001";
  std::string filler = "35145805000002";
  while (BucketOfBody(filler, SerialMode::Imei) == BucketOfBody(body, SerialMode::Imei)) ++filler.back();
  const std::uint64_t longest = kStepMask;
  for (const std::uint64_t start : {std::uint64_t{0}, longest - 1, longest, longest + 1, std::uint64_t{70'000}}) {
    for (const std::uint64_t gap : {std::uint64_t{1}, std::uint64_t{2}, longest - 1, longest, longest + 1, longest + 2,
                                    2 * longest + 1, 2 * longest + 2}) {
      // From far into the input (past the first batch) one spacing of each kind.
      if (start > 2 * longest && gap != 1 && gap != longest + 1 && gap != 2 * longest + 2) continue;
      SCOPED_TRACE(testing::Message() << "start " << start << ", gap " << gap);
      std::vector<Line> lines;
      const auto add = [&](const std::string& b) { lines.push_back({b, {0, lines.size() + 1}}); };
      for (std::uint64_t i = 0; i < start; ++i) add(filler);
      for (int copy = 0; copy < 4; ++copy) {
        if (copy > 0) {
          for (std::uint64_t i = 1; i < gap; ++i) add(filler);
        }
        add(body);
      }
      ExpectAgreesWithAMap(SerialMode::Imei, lines);
    }
  }
}

// Bodies of every length around those that pack into keys (14 to 16 digits
// for IMEI, 14 hexadecimal digits for MEID), and of the decimal MEID's 18
// digits and more: numbers that differ only in bits beyond a key's value
// (2^56 and up) or in leading zeros are different bodies.
// The decimal digits of 2^bit + base, most significant first, worked out on
// digits so that no 128-bit type is needed (i686 has none).
std::string PowerOfTwoPlus(int bit, unsigned base) {
  std::string digits(1, 1);  // least significant first, as values 0..9
  for (int i = 0; i < bit; ++i) {
    int carry = 0;
    for (char& d : digits) {
      const int v = d * 2 + carry;
      d = static_cast<char>(v % 10);
      carry = v / 10;
    }
    if (carry != 0) digits.push_back(static_cast<char>(carry));
  }
  unsigned carry = 0;
  for (std::size_t i = 0; base != 0 || carry != 0; ++i, base /= 10) {
    if (i == digits.size()) digits.push_back(0);
    const unsigned v = static_cast<unsigned>(digits[i]) + base % 10 + carry;
    digits[i] = static_cast<char>(v % 10);
    carry = v / 10;
  }
  std::string text;
  for (auto d = digits.rbegin(); d != digits.rend(); ++d) text.push_back(static_cast<char>('0' + *d));
  return text;
}

TEST(DuplicateFinder, PowerOfTwoPlusIsDecimal) {
  EXPECT_EQ(PowerOfTwoPlus(0, 0), "1");
  EXPECT_EQ(PowerOfTwoPlus(10, 12345), "13369");
  EXPECT_EQ(PowerOfTwoPlus(64, 0), "18446744073709551616");
  EXPECT_EQ(PowerOfTwoPlus(63, 12345), "9223372036854788153");
  EXPECT_EQ(PowerOfTwoPlus(3, 99992), "100000");
}

TEST(DuplicateFinder, BodiesOfEveryLengthAreComparedWhole) {
  std::vector<std::string> bodies;
  for (std::size_t length = 13; length <= 20; ++length) {
    for (int bit = 40; bit < 67; ++bit) {
      for (const unsigned base : {0u, 12345u}) {
        const std::string text = PowerOfTwoPlus(bit, base);
        if (text.size() <= length) bodies.push_back(std::string(length - text.size(), '0') + text);
      }
    }
    bodies.push_back(std::string(length, '0'));
    bodies.push_back(std::string(length, '9'));
    bodies.push_back(std::string(length, 'F'));
    bodies.push_back(std::string(length - 1, '0') + "a");
    std::mt19937_64 random(length);
    for (int i = 0; i < 200; ++i) {
      std::string body(length, '0');
      for (char& c : body) c = "0123456789ABCDEF"[random() % (i < 100 ? 10 : 16)];
      bodies.push_back(body);
    }
  }
  for (const SerialMode mode : {SerialMode::Imei, SerialMode::Meid}) {
    // Every body, then every body again, in another order.
    std::vector<Line> lines;
    for (const std::string& b : bodies) lines.push_back({b, {0, lines.size() + 1}});
    std::vector<std::string> again = bodies;
    std::shuffle(again.begin(), again.end(), std::mt19937_64(3));
    for (const std::string& b : again) lines.push_back({b, {1, lines.size() + 1}});
    ExpectAgreesWithAMap(mode, lines);
  }
}

}  // namespace
}  // namespace corvane::cli
