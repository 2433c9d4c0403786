// Random differential tests: the streaming generator, with its in-place
// fast path, must write exactly the bytes of the definitional operations.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <utility>

#include "advance.h"
#include "sequence.h"
#include "sequence_stream.h"

namespace corvane {
namespace {

std::string DefinitionalFile(const GenerateRequest& r) {
  std::string file;
  for (const auto& line : LayoutLines(BuildSequence(r.start, r.mode, r.step, r.copies, r.quantity), r.columns)) {
    file += line + "\r\n";
  }
  return file;
}

class RandomRequests {
 public:
  explicit RandomRequests(unsigned seed) : rng_(seed) {}

  GenerateRequest Next() {
    GenerateRequest r;
    r.mode = Pick(2) == 0 ? SerialMode::Imei : SerialMode::Meid;
    r.start = Body(r.mode);
    r.step = Step();
    r.copies = static_cast<std::int32_t>(Pick(4)) - 1;   // -1..2
    r.columns = static_cast<std::int32_t>(Pick(6)) - 1;  // -1..4
    r.quantity = static_cast<std::int32_t>(Pick(120)) - 5;
    return r;
  }

 private:
  std::size_t Pick(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng_); }

  // Bodies near carries and borrows, with leading zeros, prefixes,
  // lower-case hexadecimal, GBK double-byte bytes and signs.
  std::string Body(SerialMode mode) {
    static const char* const kDigits[] = {"0123456789", "0123456789ABCDEFabcdef"};
    const std::string digits = kDigits[mode == SerialMode::Imei ? 0 : 1];
    const std::size_t length = Pick(20);
    std::string body;
    const std::size_t shape = Pick(8);
    for (std::size_t i = 0; i < length; ++i) {
      switch (shape) {
        case 0: body += mode == SerialMode::Imei ? '9' : "Ff"[Pick(2)]; break;  // all carries
        case 1: body += i + 3 < length ? '0' : digits[Pick(digits.size())]; break;  // zeros then a few
        case 2: body += i == 0 ? '1' : '0'; break;                                 // borrows everywhere
        default: body += digits[Pick(digits.size())]; break;
      }
    }
    static const char* const kInserts[] = {"AB", "-", "\xB0\xA1", " ", "\xA3\xAD", "-0.", "\x81" "a"};
    const std::size_t insert = Pick(10);
    if (insert >= std::size(kInserts)) return body;
    // The full-width minus and "-0." go in front, the others anywhere.
    const std::size_t at = insert == 4 || insert == 5 ? 0 : Pick(body.size() + 1);
    return body.substr(0, at) + kInserts[insert] + body.substr(at);
  }

  std::int32_t Step() {
    switch (Pick(6)) {
      case 0: return 0;
      case 1: return static_cast<std::int32_t>(Pick(3)) + 1;
      case 2: return -static_cast<std::int32_t>(Pick(3)) - 1;
      case 3: return std::uniform_int_distribution<std::int32_t>(-100000, 100000)(rng_);
      case 4: return Pick(2) == 0 ? 2147483647 : -2147483647 - 1;
      default: return std::uniform_int_distribution<std::int32_t>(-1000, 1000)(rng_);
    }
  }

  std::mt19937 rng_;
};

TEST(DifferentialTest, StreamingEqualsDefinitionalOperations) {
  RandomRequests requests(20261216);
  for (int i = 0; i < 20000; ++i) {
    const GenerateRequest r = requests.Next();
    ASSERT_EQ(GenerateText(r), DefinitionalFile(r))
        << "start '" << r.start << "', mode " << (r.mode == SerialMode::Imei ? "Imei" : "Meid") << ", step "
        << r.step << ", copies " << r.copies << ", columns " << r.columns << ", quantity " << r.quantity;
  }
}

TEST(DifferentialTest, LongRunsAcrossManyCarries) {
  // Thousands of consecutive advances through carries, growth and borrows.
  for (const GenerateRequest& r : {
           GenerateRequest{"99999999999990", SerialMode::Imei, 1, 1, 3, 5000},
           GenerateRequest{"00000000005000", SerialMode::Imei, -1, 2, 1, 12000},
           GenerateRequest{"0000000000FFF0", SerialMode::Meid, 1, 1, 4, 5000},
           GenerateRequest{"00000000001100", SerialMode::Meid, -1, 1, 2, 5000},
           GenerateRequest{"fffffffffffff0", SerialMode::Meid, 3, 1, 5, 3000},
           GenerateRequest{"9", SerialMode::Imei, 997, 1, 2, 3000},
       }) {
    EXPECT_EQ(GenerateText(r), DefinitionalFile(r)) << "start '" << r.start << "', step " << r.step;
  }
}

TEST(DifferentialTest, DoubleByteStartInRadix16) {
  // The trail byte "a" of the double-byte character 81 61 keeps its case and
  // counts 42 when the start is advanced; the bodies after it are upper-case
  // digits only, which the streaming generator advances in place. The check
  // character counts the two bytes on their own: 81 as 0, "a" as 10.
  const GenerateRequest r{"A0000000\x81" "a1234", SerialMode::Meid, 1, 1, 2, 3};
  const std::string expected = "A0000000\x81" "a12341 9FFFFFF53A12359\r\n9FFFFFF53A12367 \r\n";
  EXPECT_EQ(DefinitionalFile(r), expected);
  EXPECT_EQ(GenerateText(r), expected);
}

// The file as small chunks joined, and as NextLine lines with their CR LF.
std::string ChunkedFile(const GenerateRequest& r, std::size_t budget) {
  SequenceStream stream(r);
  std::string file;
  std::string chunk;
  while (stream.NextChunk(chunk, budget)) {
    file += chunk;
    chunk.clear();
  }
  return file;
}
std::string LineByLineFile(const GenerateRequest& r) {
  SequenceStream stream(r);
  std::string file;
  std::string line;
  while (stream.NextLine(line)) file += line + "\r\n";
  return file;
}

TEST(DifferentialTest, StepsWithinAndAcrossTheLastTwoDigits) {
  // Starts next to the edges of the last two digits: wraps at 99 -> 100
  // and FF -> 100, bodies of 1 to 3 digits, 13 (no check character), 14 and
  // 15, and radix-16 bodies whose digits before the last two are all zero,
  // which are written shorter when the pair drops below 0x10; and bodies
  // longer than the fixed-size copy of an entry.
  const std::pair<const char*, SerialMode> kStarts[] = {
      {"7", SerialMode::Imei},
      {"95", SerialMode::Imei},
      {"10", SerialMode::Imei},
      {"990", SerialMode::Imei},
      {"3514580500009", SerialMode::Imei},
      {"35145805000090", SerialMode::Imei},
      {"00000000000105", SerialMode::Imei},
      {"351458050000995", SerialMode::Imei},
      {"1234567890123456789012345678901234567895", SerialMode::Imei},  // longer than a fixed-size copy
      {"E", SerialMode::Meid},
      {"12", SerialMode::Meid},
      {"F0", SerialMode::Meid},
      {"1A3", SerialMode::Meid},
      {"A000000000232", SerialMode::Meid},
      {"A00000000023F0", SerialMode::Meid},
      {"000000000000A3", SerialMode::Meid},
      {"00000000000012", SerialMode::Meid},
      {"00000000000110", SerialMode::Meid},
      {"0A0000000FFF03", SerialMode::Meid},
      {"0A0000000002FF0", SerialMode::Meid},
      {"00000000000000000000000000000000012", SerialMode::Meid},
  };
  const std::int32_t kSteps[] = {1, -1, 7, -7, 10, -10, 16, -16, 99, -99, 100, -100, 255, -255, 256, -256};
  const std::pair<std::int32_t, std::int32_t> kLayouts[] = {{1, 1}, {3, 1}, {1, 4}, {2, 3}};  // copies, columns
  for (const auto& [start, mode] : kStarts) {
    for (const std::int32_t step : kSteps) {
      for (const auto& [copies, columns] : kLayouts) {
        const GenerateRequest r{start, mode, step, copies, columns, 700};
        const std::string expected = DefinitionalFile(r);
        const auto what = [&] {
          return "start '" + r.start + "', step " + std::to_string(step) + ", copies " + std::to_string(copies) +
                 ", columns " + std::to_string(columns);
        };
        ASSERT_EQ(GenerateText(r), expected) << what();
        ASSERT_EQ(ChunkedFile(r, 37), expected) << what() << ", chunks of 37 bytes";
        ASSERT_EQ(LineByLineFile(r), expected) << what() << ", line by line";
      }
    }
  }
}

// Empty when the files are equal, else where they first differ: the line
// that holds the first different byte, as generated and as it should be (a
// message that stays short for long files).
std::string FirstDifference(const std::string& got, const std::string& want) {
  if (got == want) return "";
  const std::size_t at =
      static_cast<std::size_t>(std::mismatch(got.begin(), got.end(), want.begin(), want.end()).first - got.begin());
  const std::size_t line = want.rfind('\n', at == 0 ? 0 : at - 1);
  const std::size_t from = line == std::string::npos || at == 0 ? 0 : line + 1;
  return "byte " + std::to_string(at) + " of " + std::to_string(want.size()) + ": '" + got.substr(from, 40) +
         "' where '" + want.substr(from, 40) + "' is due";
}

TEST(DifferentialTest, LinesAcrossTheLastFourDigits) {
  // One 14-digit identifier a line: runs of the last two digits with the
  // carries into the two before them taken in one loop, which leaves a
  // carry beyond the last four digits, and a radix-16 body that would be
  // written shorter, to the general path. Starts next to each of those
  // edges, up and down, counts that end inside a run, and chunks of a
  // line, of less than a line and of many lines, each but the last at
  // least its budget and at most a line over it.
  struct Case {
    const char* start;
    SerialMode mode;
    std::int32_t step;
    std::int32_t quantity;
  };
  const Case kCases[] = {
      {"35145805000001", SerialMode::Imei, 1, 25000},   // through two carries beyond four digits
      {"35145805009990", SerialMode::Imei, 1, 300},     // 9999 -> 10000
      {"35145805099990", SerialMode::Imei, 1, 300},     // 99999 -> 100000
      {"35145805010009", SerialMode::Imei, -1, 300},    // 10000 -> 9999
      {"35145805100050", SerialMode::Imei, -1, 20000},  // 100000 -> 99999 and on
      {"35145805009990", SerialMode::Imei, 7, 3000},
      {"35145805010000", SerialMode::Imei, -7, 3000},
      {"35145805000000", SerialMode::Imei, 99, 2000},   // a carry every line or two
      {"35145805999999", SerialMode::Imei, -99, 2000},
      {"35145805000199", SerialMode::Imei, 101, 500},   // no in-place step at all
      {"99999999999000", SerialMode::Imei, 1, 1500},    // the body grows to 15 digits
      {"99999999989999", SerialMode::Imei, 3, 2000},
      {"00000000000120", SerialMode::Imei, -1, 200},    // down past 0: no more bodies
      {"A0000000002329", SerialMode::Meid, 1, 70000},   // through FFFF -> 10000
      {"A000000000FFF0", SerialMode::Meid, 1, 300},
      {"A000000010000A", SerialMode::Meid, -1, 300},
      {"A0000000FFFF00", SerialMode::Meid, 255, 1000},
      {"A00000010000FF", SerialMode::Meid, -255, 1000},
      {"0000000000100A", SerialMode::Meid, -1, 300},    // first ten digits 0: written shorter
      {"00000000010003", SerialMode::Meid, -3, 30000},
      {"FFFFFFFFFFFF00", SerialMode::Meid, 1, 600},     // beyond the last digit: cut off
      {"00000000000105", SerialMode::Meid, -16, 40},
  };
  const std::size_t kBudgets[] = {1, 17, 18, 1000, std::size_t{1} << 17};
  for (const Case& c : kCases) {
    const GenerateRequest r{c.start, c.mode, c.step, 1, 1, c.quantity};
    const std::string expected = DefinitionalFile(r);
    const auto what = [&] { return "start '" + r.start + "', step " + std::to_string(r.step); };
    ASSERT_EQ(FirstDifference(GenerateText(r), expected), "") << what();
    for (const std::int32_t quantity : {1, 2, 3, 101, c.quantity - 1}) {
      GenerateRequest shorter = r;
      shorter.quantity = quantity;
      ASSERT_EQ(FirstDifference(GenerateText(shorter), DefinitionalFile(shorter)), "")
          << what() << ", quantity " << quantity;
    }
    for (const std::size_t budget : kBudgets) {
      SequenceStream stream(r);
      std::string file;
      std::string chunk;
      chunk.reserve(std::size_t{1} << 18);  // room beyond the budget, as a reused buffer has
      while (stream.NextChunk(chunk, budget)) {
        if (file.size() + chunk.size() < expected.size()) {
          ASSERT_GE(chunk.size(), budget) << what() << ", budget " << budget;
          ASSERT_LE(chunk.size(), budget + 17) << what() << ", budget " << budget;
        }
        file += chunk;
        chunk.clear();
      }
      ASSERT_EQ(FirstDifference(file, expected), "") << what() << ", budget " << budget;
    }
  }
}

}  // namespace
}  // namespace corvane
