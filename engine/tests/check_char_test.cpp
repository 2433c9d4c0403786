#include "check_char.h"

#include <gtest/gtest.h>

#include <string>

namespace corvane {
namespace {

struct CheckCase {
  SerialMode mode;
  std::string text;
  std::string expected;
};

// The worked results of the check-character rule, including bodies of other
// lengths and bytes outside the alphabet.
const CheckCase kCases[] = {
    {SerialMode::Imei, "35145805000001", "2"},
    {SerialMode::Imei, "49015420323751", "8"},
    {SerialMode::Imei, "00000000000000", "0"},
    {SerialMode::Imei, "99999999999999", "4"},
    {SerialMode::Imei, "351458050000012", "0"},  // odd length: doubled from the left
    {SerialMode::Imei, "3514580500000123", "4"},
    {SerialMode::Imei, "1234567890123", ""},     // 13 bytes: none
    {SerialMode::Imei, "", ""},
    {SerialMode::Imei, "-1", ""},
    {SerialMode::Imei, "3514580500000A", "4"},   // the letter counts 0
    {SerialMode::Imei, "35 45805000001", "3"},   // the space counts 0
    {SerialMode::Imei, "\xB0\xA1\xB0\xA1\xB0\xA1\xB0\xA1\xB0\xA1\xB0\xA1\xB0\xA1", "0"},
    {SerialMode::Meid, "A0000000002329", "9"},
    {SerialMode::Meid, "AF0123450ABCDE", "C"},
    {SerialMode::Meid, "af0123450abcde", "C"},
    {SerialMode::Meid, "ffffffffffffff", "E"},
    {SerialMode::Meid, "00000000000000", "0"},
    {SerialMode::Meid, "A000000000232", ""},
    {SerialMode::Meid, "A00000000023291", "8"},
    {SerialMode::Meid, std::string(17, 'F'), "1"},
    {SerialMode::Meid, std::string(18, 'F'), "2"},
    {SerialMode::Meid, "35145805000001", "8"},
    // Outside the hexadecimal alphabet a byte counts 0, like a non-digit in
    // IMEI mode: G and the double-byte bytes leave the sum of the rest.
    {SerialMode::Meid, "A000000000232G", "C"},
    {SerialMode::Meid, "A0000000002329\xB0\xA1", "9"},
};

class CheckCharTest : public testing::TestWithParam<CheckCase> {};

TEST_P(CheckCharTest, GivesTheWorkedResult) {
  const CheckCase& c = GetParam();
  EXPECT_EQ(ComputeCheckChar(c.text, c.mode), c.expected);
  EXPECT_EQ(CheckCharOf(c.text, c.mode), c.expected.empty() ? '\0' : c.expected[0]);
}

INSTANTIATE_TEST_SUITE_P(WorkedResults, CheckCharTest, testing::ValuesIn(kCases));

TEST(CheckCharTest, NoByteOfALongTextIsIgnored) {
  const std::string base(40, '0');
  for (SerialMode mode : {SerialMode::Imei, SerialMode::Meid}) {
    for (std::size_t i = 0; i < base.size(); ++i) {
      std::string changed = base;
      changed[i] = '1';
      EXPECT_NE(ComputeCheckChar(changed, mode), ComputeCheckChar(base, mode)) << "position " << i + 1;
    }
  }
}

}  // namespace
}  // namespace corvane
