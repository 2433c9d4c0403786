/*
 * Checks over a table of texts whether ReadsBelowZero finds a number below zero, where values from
 * -1e-7 up to zero do not count as below.
 */
#include "number_reading.h"

#include <gtest/gtest.h>

#include <string>

namespace corvane {
namespace {

struct ReadingCase {
  std::string text;
  bool below_zero;
};

// An exponent without digits is ignored, so "-1e" reads as -1. Exponents far beyond any number
// type still have to settle the answer: -5e-999999999999 is as good as zero.
const ReadingCase kCases[] = {
    {"-6", true},        {"-0", false},          {"0-5", false},     {"AB-5", false},
    {"12-", false},      {" \t-3", true},        {"+-3", false},     {"-.5", true},
    {"-0.0000001", false},  // exactly -1e-7 is not below it
    {"-0.00000010001", true}, {"-0.00000009", false}, {"-1E-7", false}, {"-1d-6", true},
    {"-2e-7", true},     {"-1e", true},          {"-1e+", true},     {"-5e-999999999999", false},
    {"-5e999999999999", true}, {"-000.000", false}, {"\xA3\xAD" "1", true}, {"\xA1\xA1-1", true},
    {"-\xB0\xA1", false},
};

class NumberReadingTest : public testing::TestWithParam<ReadingCase> {};

TEST_P(NumberReadingTest, TellsWhetherTheTextReadsBelowZero) {
  EXPECT_EQ(ReadsBelowZero(GetParam().text), GetParam().below_zero) << "text '" << GetParam().text << "'";
}

INSTANTIATE_TEST_SUITE_P(Cases, NumberReadingTest, testing::ValuesIn(kCases));

}  // namespace
}  // namespace corvane
