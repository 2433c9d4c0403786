// The common body's word arithmetic against the byte-by-byte rule: every
// byte value at every position of a body, in both modes.
#include "common_line.h"

#include <gtest/gtest.h>

#include <string>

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

}  // namespace
}  // namespace corvane
