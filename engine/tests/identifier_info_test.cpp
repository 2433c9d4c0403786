// Every form of IMEI, IMEISV and MEID, every reason to refuse one, and the
// MEID conversions. The expected values were worked out with python-stdnum.
#include "identifier_info.h"

#include <gtest/gtest.h>

#include <ostream>

namespace corvane {
namespace {

// One row holds an input and the whole result expected for it, so a new field in IdentifierInfo is
// covered only with a column here and an EXPECT_EQ below.
struct Case {
  std::string_view given;
  // In these rows it settles what 14 or 15 digits mean: 35145805000001 is an IMEI without it and a
  // hexadecimal MEID with it. It does not force hexadecimal on 18 characters, as
  // AF0123450ABCDE0000 shows.
  bool meid;  // --meid
  IdentifierType type;
  std::string_view error;  // empty for a valid identifier
  std::string_view body;
  // The character worked out from the body, not the one given: 351458050000013 is refused for its
  // 3 and still expects '2' here. It is '\0' where there is none, as for an IMEISV or a text
  // without a body.
  char check;
  // The first eight characters of the body go to tac for an IMEI or IMEISV and to manufacturer for
  // a MEID; the other column stays empty.
  std::string_view tac, manufacturer, serial, svn, decimal;
  char decimal_check;
};

// GoogleTest prints the parameter of a failed test through this operator, which it finds because
// it shares a namespace with Case.
std::ostream& operator<<(std::ostream& out, const Case& c) { return out << "'" << c.given << "' meid " << c.meid; }

using T = IdentifierType;

// The test names number the rows by position, so a row put in the middle renames those behind it.
// The largest decimal parts are FFFFFFFF = 4294967295 and FFFFFF = 16777215, and the out-of-range
// rows go one above each.
constexpr Case kCases[] = {
    // IMEI: a body, or a body and its check digit; separators and case do not count.
    {"35145805000001", false, T::Imei, "", "35145805000001", '2', "35145805", "", "000001", "", "", '\0'},
    {"35-145805-000001-2", false, T::Imei, "", "35145805000001", '2', "35145805", "", "000001", "", "", '\0'},
    {" 3514580500 0001 2 ", false, T::Imei, "", "35145805000001", '2', "35145805", "", "000001", "", "", '\0'},
    {"351458050000013", false, T::Imei, "wrong check digit 3, expected 2", "35145805000001", '2', "35145805", "",
     "000001", "", "", '\0'},
    // IMEISV: no check digit; the last two digits are the software version number.
    {"35686800-004141-20", false, T::Imeisv, "", "3568680000414120", '\0', "35686800", "", "004141", "20", "", '\0'},
    // MEID in hexadecimal, in either case, with the base-16 check character.
    {"AF 01 23 45 0A BC DE C", false, T::Meid, "", "AF0123450ABCDE", 'C', "", "AF012345", "0ABCDE", "",
     "293608736500703710", '0'},
    {"af0123450abcde", false, T::Meid, "", "AF0123450ABCDE", 'C', "", "AF012345", "0ABCDE", "",
     "293608736500703710", '0'},
    {"af0123450abcdec", false, T::Meid, "", "AF0123450ABCDE", 'C', "", "AF012345", "0ABCDE", "",
     "293608736500703710", '0'},
    {"AF0123450ABCDE0", false, T::Meid, "wrong check character 0, expected C", "AF0123450ABCDE", 'C', "", "AF012345",
     "0ABCDE", "", "293608736500703710", '0'},
    {"A00000000023299", false, T::Meid, "", "A0000000002329", '9', "", "A0000000", "002329", "",
     "268435456000009001", '3'},
    {"FFFFFFFFFFFFFF", false, T::Meid, "", "FFFFFFFFFFFFFF", 'E', "", "FFFFFFFF", "FFFFFF", "",
     "429496729516777215", '3'},
    // A hexadecimal form of digits only takes the decimal Luhn check.
    {"35145805000001", true, T::Meid, "", "35145805000001", '2', "", "35145805", "000001", "",
     "089052570100000001", '1'},
    {"351458050000012", true, T::Meid, "", "35145805000001", '2', "", "35145805", "000001", "",
     "089052570100000001", '1'},
    {"351458050000018", true, T::Meid, "wrong check character 8, expected 2", "35145805000001", '2', "", "35145805",
     "000001", "", "089052570100000001", '1'},
    {"35145805000001a", false, T::Meid, "wrong check character A, expected 2", "35145805000001", '2', "", "35145805",
     "000001", "", "089052570100000001", '1'},
    // MEID in decimal: manufacturer code (10 digits) and serial (8), converted.
    {"293608736500703710", false, T::Meid, "", "AF0123450ABCDE", 'C', "", "AF012345", "0ABCDE", "",
     "293608736500703710", '0'},
    {"29360 87365 0070 3710 0", false, T::Meid, "", "AF0123450ABCDE", 'C', "", "AF012345", "0ABCDE", "",
     "293608736500703710", '0'},
    {"29360 87365 0070 3710 1", false, T::Meid, "wrong check digit 1, expected 0", "AF0123450ABCDE", 'C', "",
     "AF012345", "0ABCDE", "", "293608736500703710", '0'},
    {"0305419896011930467", false, T::Meid, "", "12345678123456", '8', "", "12345678", "123456", "",
     "030541989601193046", '7'},
    {"4294967295-16777215", false, T::Meid, "", "FFFFFFFFFFFFFF", 'E', "", "FFFFFFFF", "FFFFFF", "",
     "429496729516777215", '3'},
    {"4294967296-00000000", false, T::Meid, "manufacturer code 4294967296 out of range (at most 4294967295)", "", '\0',
     "", "", "", "", "", '\0'},
    {"0000000000-16777216-0", false, T::Meid, "serial 16777216 out of range (at most 16777215)", "", '\0', "", "", "",
     "", "", '\0'},
    // No type fits.
    {"3514580500000G", false, T::None, "bad character 'G' at position 14", "", '\0', "", "", "", "", "", '\0'},
    {"35\t145805000001", false, T::None, "bad character \\x09 at position 3", "", '\0', "", "", "", "", "", '\0'},
    {"35145805\xA1\xA1""000001", false, T::None, "bad character \\xA1 at position 9", "", '\0', "", "", "", "", "",
     '\0'},
    {"351458050000012A", false, T::None,
     "bad character 'A' at position 16 (16 characters make an IMEISV: digits only)", "", '\0', "", "", "", "", "",
     '\0'},
    {"AF0123450ABCDE0000", true, T::None,
     "bad character 'A' at position 1 (18 or 19 characters make a decimal MEID: digits only)", "", '\0', "", "", "",
     "", "", '\0'},
    {"", false, T::None, "bad length 0 (expected 14, 15, 16, 18 or 19 characters)", "", '\0', "", "", "", "", "",
     '\0'},
    {" - ", false, T::None, "bad length 0 (expected 14, 15, 16, 18 or 19 characters)", "", '\0', "", "", "", "", "",
     '\0'},
    {"1234567890123", false, T::None, "bad length 13 (expected 14, 15, 16, 18 or 19 characters)", "", '\0', "", "",
     "", "", "", '\0'},
    {"12345678901234567", false, T::None, "bad length 17 (expected 14, 15, 16, 18 or 19 characters)", "", '\0', "",
     "", "", "", "", '\0'},
    {"ABCDEF0123456789ABCD", false, T::None, "bad length 20 (expected 14, 15, 16, 18 or 19 characters)", "", '\0',
     "", "", "", "", "", '\0'},
};

class DescribeIdentifierTest : public testing::TestWithParam<Case> {};

// EXPECT rather than ASSERT shows every differing field in one run. A wrong check character still
// leaves the body and its parts filled in.
TEST_P(DescribeIdentifierTest, GivesTypePartsAndForms) {
  const Case& c = GetParam();
  const IdentifierInfo info = DescribeIdentifier(c.given, c.meid);
  EXPECT_EQ(info.type, c.type);
  EXPECT_EQ(info.valid, c.error.empty());
  EXPECT_EQ(info.error, c.error);
  EXPECT_EQ(info.body, c.body);
  EXPECT_EQ(info.check, c.check);
  EXPECT_EQ(info.tac, c.tac);
  EXPECT_EQ(info.manufacturer, c.manufacturer);
  EXPECT_EQ(info.serial, c.serial);
  EXPECT_EQ(info.svn, c.svn);
  // The two parts are converted separately and padded with zeros to 10 and 8 digits: AF012345 is
  // 2936087365 and 0ABCDE is 703710, which gives 293608736500703710. A MEID given in decimal
  // expects the same text.
  EXPECT_EQ(info.decimal, c.decimal);
  EXPECT_EQ(info.decimal_check, c.decimal_check);
}

INSTANTIATE_TEST_SUITE_P(EveryForm, DescribeIdentifierTest, testing::ValuesIn(kCases));

TEST(MeidConversions, BytesAndPseudoEsn) {
  // Each pair of digits makes one byte. The parentheses round the array keep the preprocessor from
  // splitting it at its commas into more macro arguments.
  EXPECT_EQ(MeidBytes("AF0123450ABCDE"), (std::array<std::uint8_t, 7>{0xAF, 0x01, 0x23, 0x45, 0x0A, 0xBC, 0xDE}));
  // SHA-1 of "abc" (FIPS 180): a9993e36 4706816a ba3e2571 7850c26c 9cd0d89d.
  const std::array<std::uint8_t, 20> abc = {0xa9, 0x99, 0x3e, 0x36, 0x47, 0x06, 0x81, 0x6a, 0xba, 0x3e,
                                            0x25, 0x71, 0x78, 0x50, 0xc2, 0x6c, 0x9c, 0xd0, 0xd8, 0x9d};
  // The argument is a finished digest; the result is 80 followed by its last three bytes, d0 d8
  // 9d, in upper case.
  EXPECT_EQ(PseudoEsn(abc), "80D0D89D");
  // Every second value is doubled and its hexadecimal digits are added: F gives 1E, so 1 + 14 =
  // 15. The sum is 100, which is 4 above a multiple of 16, and 16 - 4 = 12 is C.
  EXPECT_EQ(MeidCheckChar("AF0123450ABCDE"), 'C');
  // A body of digits only counts in base 10: the sum is 28, and 2 completes 30. Base 16 would give
  // 8, the character that the table refuses.
  EXPECT_EQ(MeidCheckChar("35145805000001"), '2');
}

}  // namespace
}  // namespace corvane
