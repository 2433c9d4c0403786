// The common body's word arithmetic against the byte-by-byte rule: every
// byte value at every position of a body, in both modes.
#include "common_line.h"

#include <gtest/gtest.h>

#include <random>
#include <tuple>
#include <string>
#include <utility>
#include <vector>

#include "check_char.h"

namespace corvane {
namespace {

bool InAlphabet(unsigned char c, SerialMode mode) {
  if (c >= '0' && c <= '9') return true;
  return mode == SerialMode::Meid && ((c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'));
}

TEST(CommonLine, TakesExactlyTheBodiesOfTheAlphabetWithTheirCheckCharacter) {
  const std::string bodies[] = {"35145805000001", "99999999999999", "00000000000000", "A0000000002329",
                                "ffffffffffffff", "0123456789abcd", "98765432109876"};
  for (const SerialMode mode : {SerialMode::Imei, SerialMode::Meid}) {
    for (const std::string& body : bodies) {
      for (std::size_t at = 0; at < 14; ++at) {
        for (int byte = 0; byte < 256; ++byte) {
          std::string line = body + "\r\n";
          line[at] = static_cast<char>(byte);
          const std::string given = line.substr(0, 14);
          bool taken_by_rule = true;
          for (const char c : given) taken_by_rule = taken_by_rule && InAlphabet(static_cast<unsigned char>(c), mode);
          std::string out(16, '?');
          if (mode == SerialMode::Imei) {
            // Both ways of the rule, whichever the processor uses.
            const char check = taken_by_rule ? ComputeCheckChar(given, mode)[0] : '\0';
            ASSERT_EQ(common_line_detail::ImeiCheckInWords(line.data()), check) << "byte " << byte << " at " << at;
#ifdef CORVANE_COMMON_LINE_SSE2
            ASSERT_EQ(common_line_detail::ImeiCheckInVector(line.data()), check) << "byte " << byte << " at " << at;
#endif
          } else {
            const char check = taken_by_rule ? ComputeCheckChar(given, mode)[0] : '\0';
            ASSERT_EQ(common_line_detail::MeidCheckInTable(line.data()), check) << "byte " << byte << " at " << at;
#ifdef CORVANE_COMMON_LINE_SSE2
            ASSERT_EQ(common_line_detail::MeidCheckInVector(line.data()), check) << "byte " << byte << " at " << at;
#endif
          }
          const bool taken = CompleteCommonBody(line.data(), mode, out.data());
          ASSERT_EQ(taken, taken_by_rule) << "byte " << byte << " at " << at << " of " << body;
          if (taken) {
            EXPECT_EQ(out.substr(0, 15), given + ComputeCheckChar(given, mode)) << "byte " << byte << " at " << at;
          } else {
            EXPECT_EQ(out, std::string(16, '?'));
          }
        }
      }
    }
  }
}

// The two bytes behind the body are read but play no part.
TEST(CommonLine, IgnoresTheBytesBehindTheBody) {
  for (const char* behind : {"\r\n", "\n\n", "\0\0", "\xFF\xFF", "5 "}) {
    std::string line = std::string("35145805000001") + std::string(behind, 2);
    std::string out(16, '?');
    ASSERT_TRUE(CompleteCommonBody(line.data(), SerialMode::Imei, out.data()));
    EXPECT_EQ(out.substr(0, 15), "351458050000012");
  }
}

// The loop over common lines: where it stops, what it writes for each line
// end in and out, and that it leaves the rest to the general way.
TEST(CommonLine, CompletesTheCommonLinesThatComeAndStopsAtTheFirstOther) {
  struct Case {
    const char* input;
    SerialMode mode;
    bool lf;
    const char* out;  // the completed lines
    std::size_t lines;
    std::size_t rest;  // input bytes left
  };
  const Case kCases[] = {
      {"35145805000001\r\n35145805000019\nab", SerialMode::Imei, false,
       "351458050000012\r\n351458050000194\r\n", 2, 2},
      {"35145805000001\r\n35145805000019\nab", SerialMode::Imei, true, "351458050000012\n351458050000194\n", 2, 2},
      // Fewer than 16 bytes left: the last line is the general way's.
      {"35145805000001\r\n35145805000019\n", SerialMode::Imei, false, "351458050000012\r\n", 1, 15},
      {"35145805000001\r\n35145805000019\r\n", SerialMode::Imei, true, "351458050000012\n351458050000194\n", 2, 0},
      // A CR not followed by LF, another byte behind the body, a body of 13
      // or 15 digits, a hexadecimal digit in IMEI mode, a space.
      {"35145805000001\r35145805000019\r\n", SerialMode::Imei, false, "", 0, 31},
      {"35145805000001x\r\n3514580500001\r\n", SerialMode::Imei, false, "", 0, 32},
      {"3514580500000\r\n35145805000001\r\n", SerialMode::Imei, false, "", 0, 31},
      {"351458050000011\r\n35145805000001\r\n", SerialMode::Imei, false, "", 0, 33},
      {"3514580500000A\r\n35145805000001\r\n", SerialMode::Imei, false, "", 0, 32},
      {"35145805000001\r\n3514580500 001\r\n", SerialMode::Imei, false, "351458050000012\r\n", 1, 16},
      {"A0000000002329\r\na000000000232f\nA000000000232G\r\n", SerialMode::Meid, false,
       "A00000000023299\r\na000000000232fD\r\n", 2, 16},
      {"A0000000002329\na000000000232f\r\n0", SerialMode::Meid, true, "A00000000023299\na000000000232fD\n", 2, 1},
  };
  using Loop = std::uint64_t (*)(const char*&, const char*, SerialMode, bool, char*&);
  // The loop that the processor takes, and the one in words that others take.
  const std::pair<const char*, Loop> kLoops[] = {{"chosen", CompleteCommonLines},
                                                 {"in words", common_line_detail::CommonLinesInWords}};
  for (const auto& [loop_name, loop] : kLoops) {
    for (const Case& c : kCases) {
      const std::string input = c.input;
      std::string out(2 * input.size() + 8, '?');
      const char* in = input.data();
      char* w = out.data();
      const std::uint64_t lines = loop(in, input.data() + input.size(), c.mode, c.lf, w);
      EXPECT_EQ(lines, c.lines) << loop_name << ": " << c.input;
      EXPECT_EQ(std::string(out.data(), w), c.out) << loop_name << ": " << c.input;
      EXPECT_EQ(static_cast<std::size_t>(input.data() + input.size() - in), c.rest) << loop_name << ": " << c.input;
    }
  }
}

// Runs of common lines, which the processor may take several at a time,
// against the loop in words, which takes them one by one: runs of every
// length up to 11 lines, each line end throughout or changing inside the
// run, and a line of another kind at every position, with or without bytes
// behind the run.
TEST(CommonLine, RunsOfLinesGiveWhatTheLoopInWordsGives) {
  // What stands in for one line: a line that is no common line, or one
  // whose line end differs from the run's.
  std::vector<std::string> breakers = {"3514580500000\r\n", "351458050000011\r\n", "3514580500000A\r\n",
                                       "/5145805000001\r\n", "35145805000001\rx", "3514580500 001\n",
                                       "35145805000001\n", "35145805000001\r\n"};
  // The byte above "9" at every position, with either line end.
  for (std::size_t at = 0; at < 14; ++at) {
    for (const char* line_end : {"\r\n", "\n"}) {
      std::string line = std::string("35145805000001") + line_end;
      line[at] = ':';
      breakers.push_back(line);
    }
  }
  std::mt19937 rng(29);
  std::uniform_int_distribution<int> digit(0, 9);
  const auto body = [&] {
    std::string b;
    for (int i = 0; i < 14; ++i) b += static_cast<char>('0' + digit(rng));
    return b;
  };
  using Loop = std::uint64_t (*)(const char*&, const char*, SerialMode, bool, char*&);
  const auto run = [](Loop loop, const std::string& input, SerialMode mode, bool lf) {
    std::string out(2 * input.size() + 8, '?');
    const char* in = input.data();
    char* w = out.data();
    const std::uint64_t lines = loop(in, input.data() + input.size(), mode, lf, w);
    return std::make_tuple(lines, std::string(out.data(), w), static_cast<std::size_t>(in - input.data()));
  };
  for (const SerialMode mode : {SerialMode::Imei, SerialMode::Meid}) {
    for (const bool lf : {false, true}) {
      for (const char* first_end : {"\r\n", "\n"}) {
        for (std::size_t lines = 0; lines <= 11; ++lines) {
          // The line end changes after `change` lines (never, for lines).
          for (std::size_t change = 0; change <= lines; ++change) {
            for (std::size_t at = 0; at <= lines; ++at) {  // the breaker's line; lines: none
              for (const std::string& breaker : breakers) {
                for (const char* behind : {"", "9"}) {
                  std::string input;
                  for (std::size_t i = 0; i < lines; ++i) {
                    const bool changed = i >= change;
                    const char* line_end = (std::string(first_end) == "\n") != changed ? "\n" : "\r\n";
                    input += i == at ? breaker : body() + line_end;
                  }
                  input += behind;
                  const auto chosen = run(CompleteCommonLines, input, mode, lf);
                  const auto words = run(common_line_detail::CommonLinesInWords, input, mode, lf);
                  ASSERT_EQ(chosen, words) << testing::PrintToString(input) << (lf ? " LF" : " CR LF");
                  if (at == lines || &breaker != &breakers[0]) continue;
                  // The window's loop, for lines that all end in CR LF:
                  // it takes what it can and leaves a common line behind.
                  const auto crlf = run(
                      [](const char*& in, const char* end, SerialMode m, bool, char*& out) {
                        return CompleteCommonCrLfLines(in, end, m, out);
                      },
                      input, mode, false);
                  const std::size_t taken = std::get<2>(crlf);
                  EXPECT_EQ(std::get<1>(crlf), std::get<1>(run(CompleteCommonLines, input.substr(0, taken), mode, false)));
                  EXPECT_LE(taken, std::get<2>(words));
                }
              }
            }
            if (lines == 0) break;
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace corvane
