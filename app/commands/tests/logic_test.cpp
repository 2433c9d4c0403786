// The portable logic of the commands: dialog settings, the conversion of
// the window's values into a generate request, and the file warnings.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <utility>

#include "dialog_settings.h"
#include "file_warning.h"
#include "generate_fields.h"

namespace corvane::app {
namespace {

using namespace std::string_literals;

TEST(DialogSettings, FilterBecomesZeroSeparatedListWithDoubleZeroEnd) {
  // The s suffix keeps the zeros inside the expected text; a plain literal would be compared only
  // up to its first zero.
  EXPECT_EQ(FilterList("Text (*.txt)|*.txt"), "Text (*.txt)\0*.txt\0\0"s);
  EXPECT_EQ(FilterList("A|*.a|B|*.b;*.c"), "A\0*.a\0B\0*.b;*.c\0\0"s);
  // No filter gives a truly empty text, without even the closing zeros.
  EXPECT_EQ(FilterList(""), "");
}

TEST(DialogSettings, DefaultExtensionDropsWildcardAndPeriod) {
  EXPECT_EQ(DefaultExtension("*.txt"), "txt");
  EXPECT_EQ(DefaultExtension(".txt"), "txt");
  EXPECT_EQ(DefaultExtension("txt"), "txt");
  // Nothing stands behind the wildcard, so there is no extension to offer.
  EXPECT_EQ(DefaultExtension("*"), "");
  EXPECT_EQ(DefaultExtension(""), "");
}

// One row: the texts and buttons as read from the window, and the request they must give. The name
// only labels failures.
struct FieldsCase {
  const char* name;
  GenerateFields fields;
  GenerateRequest expected;
};

TEST(GenerateFields, WindowTextsBecomeTheRequest) {
  // Rows fill the structs by position: quantity, start, copies, step, upwards, imei, columns, then
  // start, mode, step, copies, columns, quantity. Counting downwards negates the step, so -5
  // becomes 5, but INT32_MIN has no positive counterpart in 32 bits and stays as it is. A number
  // ends at the first character that is no digit, so 12abc gives 12, and a text without digits
  // gives 0. Values wrap at 32 bits: 4294967297 is 2^32 + 1 and gives 1.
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
    // Comparing member by member lets a failure show which value differs.
    EXPECT_EQ(r.start, c.expected.start);
    EXPECT_EQ(r.mode, c.expected.mode);
    EXPECT_EQ(r.step, c.expected.step);
    EXPECT_EQ(r.copies, c.expected.copies);
    EXPECT_EQ(r.columns, c.expected.columns);
    EXPECT_EQ(r.quantity, c.expected.quantity);
  }
}

// The headline says what happened to the file, so that a user knows whether
// an output was left untouched, left incomplete or given its bytes back.
TEST(FileWarningText, HeadlineNamesTheFailureThenThePathAndTheReason) {
  // Each headline is spelled out in full, so a changed wording fails here as well as a swapped
  // failure kind.
  const std::pair<FileFailure, std::string> cases[] = {
      {FileFailure::OpenOutput, "无法创建或打开输出文件，未写入任何数据："},
      {FileFailure::WriteOutput, "写入输出文件时出错，文件内容不完整："},
      {FileFailure::WriteOutputRestored, "写入输出文件时出错，已恢复文件原来的内容："},
      {FileFailure::ReadInput, "无法读取输入文件，未写入任何数据："},
      {FileFailure::CompleteOutOfMemory, "内存不足，无法为输入文件计算校验码，未写入任何数据："},
  };
  // Fixes the language to Chinese, leaving the rows to vary the failure, path and reason.
  const auto text = [](FileFailure failure, std::string_view path, std::string_view reason) {
    return FileWarningText<char>(TextOf(FileWarningHeadline(failure), Language::Chinese), path, reason);
  };
  for (const auto& [failure, headline] : cases) {
    SCOPED_TRACE(static_cast<int>(failure));
    // The path follows on the next line, and a blank line sets off the reason.
    EXPECT_EQ(text(failure, "C:\\数据\\串号.txt", "拒绝访问。"), headline + "\nC:\\数据\\串号.txt\n\n拒绝访问。");
  }
  // An empty reason takes its blank line with it, so the text ends at the path.
  EXPECT_EQ(text(FileFailure::ReadInput, "in.txt", ""), "无法读取输入文件，未写入任何数据：\nin.txt");
  // The layout is the same in English; only the headline depends on the language.
  EXPECT_EQ(FileWarningText<char>(TextOf(FileWarningHeadline(FileFailure::OpenOutput), Language::English), "a.txt",
                                  "Access is denied."),
            "The output file cannot be created or opened; nothing was written:\na.txt\n\nAccess is denied.");
}

}  // namespace
}  // namespace corvane::app
