// The portable logic of the commands: dialog settings and the conversion of
// the window's values into a generate request.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "dialog_settings.h"
#include "generate_fields.h"

namespace corvane::app {
namespace {

using namespace std::string_literals;

TEST(DialogSettings, FilterBecomesZeroSeparatedListWithDoubleZeroEnd) {
  EXPECT_EQ(FilterList("Text (*.txt)|*.txt"), "Text (*.txt)\0*.txt\0\0"s);
  EXPECT_EQ(FilterList("A|*.a|B|*.b;*.c"), "A\0*.a\0B\0*.b;*.c\0\0"s);
  EXPECT_EQ(FilterList(""), "");
}

TEST(DialogSettings, DefaultExtensionDropsWildcardAndPeriod) {
  EXPECT_EQ(DefaultExtension("*.txt"), "txt");
  EXPECT_EQ(DefaultExtension(".txt"), "txt");
  EXPECT_EQ(DefaultExtension("txt"), "txt");
  EXPECT_EQ(DefaultExtension("*"), "");
  EXPECT_EQ(DefaultExtension(""), "");
}

struct FieldsCase {
  const char* name;
  GenerateFields fields;
  GenerateRequest expected;
};

TEST(GenerateFields, WindowTextsBecomeTheRequest) {
  const FieldsCase cases[] = {
      {"defaults", {}, {"", SerialMode::Imei, 1, 1, 1, 1}},
      {"first worked example",
       {"5", "35145805000001", "2", "1", true, true, "3"},
       {"35145805000001", SerialMode::Imei, 1, 2, 3, 5}},
      {"meid mode", {"1", "A0000000002329", "1", "1", true, false, "1"},
       {"A0000000002329", SerialMode::Meid, 1, 1, 1, 1}},
      {"start taken untrimmed", {"1", " 12 ", "1", "1", true, true, "1"},
       {" 12 ", SerialMode::Imei, 1, 1, 1, 1}},
      {"minus five upwards counts down", {"1", "", "1", "-5", true, true, "1"},
       {"", SerialMode::Imei, -5, 1, 1, 1}},
      {"minus five downwards counts up", {"1", "", "1", "-5", false, true, "1"},
       {"", SerialMode::Imei, 5, 1, 1, 1}},
      {"int32 min downwards stays itself", {"1", "", "1", "-2147483648", false, true, "1"},
       {"", SerialMode::Imei, INT32_MIN, 1, 1, 1}},
      {"no numbers give 0", {"", "", "abc", "", false, true, "-"},
       {"", SerialMode::Imei, 0, 0, 0, 0}},
      {"leading digits count", {"12abc", "", "0", "7x", true, true, "-3"},
       {"", SerialMode::Imei, 7, 0, -3, 12}},
      {"beyond 32 bits wraps", {"4294967297", "", "1", "1", true, true, "1"},
       {"", SerialMode::Imei, 1, 1, 1, 1}},
      {"full-width digits fold", {"\xA3\xB5", "", "1", "\xA3\xAD\xA3\xB2", true, true, "1"},
       {"", SerialMode::Imei, -2, 1, 1, 5}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const GenerateRequest r = ToRequest(c.fields);
    EXPECT_EQ(r.start, c.expected.start);
    EXPECT_EQ(r.mode, c.expected.mode);
    EXPECT_EQ(r.step, c.expected.step);
    EXPECT_EQ(r.copies, c.expected.copies);
    EXPECT_EQ(r.columns, c.expected.columns);
    EXPECT_EQ(r.quantity, c.expected.quantity);
  }
}

}  // namespace
}  // namespace corvane::app
