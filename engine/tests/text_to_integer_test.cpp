#include "text_to_integer.h"

#include <gtest/gtest.h>

#include <string>

namespace corvane {
namespace {

struct IntegerCase {
  std::string text;
  std::int32_t value;
};

const IntegerCase kCases[] = {
    {"1", 1},
    {"12abc", 12},
    {"abc", 0},
    {"", 0},
    {"  -5", -5},
    {"\t+42x", 42},
    {"--5", 0},
    {"-", 0},
    {"2147483647", 2147483647},
    {"2147483648", -2147483647 - 1},  // wraps modulo 2^32
    {"4294967297", 1},
    {"-2147483648", -2147483647 - 1},
    // Full-width forms fold to ASCII: digits, sign, space.
    {"\xA3\xB1\xA3\xB2", 12},
    {"\xA3\xAD\xA3\xB5", -5},
    {"\xA1\xA1" "7", 7},
    {"\xA3\xAB" "8", 8},
    // Other double-byte characters stay and stop the digits.
    {"3\xB0\xA1" "4", 3},
    // A lone lead byte at the very end ends the text there.
    {"9\xA3", 9},
};

class TextToIntegerTest : public testing::TestWithParam<IntegerCase> {};

TEST_P(TextToIntegerTest, Converts) {
  EXPECT_EQ(TextToInteger(GetParam().text), GetParam().value) << "text '" << GetParam().text << "'";
}

INSTANTIATE_TEST_SUITE_P(Cases, TextToIntegerTest, testing::ValuesIn(kCases));

}  // namespace
}  // namespace corvane
