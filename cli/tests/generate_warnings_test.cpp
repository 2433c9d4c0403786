// The warnings of generate: a start body outside its alphabet, and runs that
// leave the 14-digit bodies, with the first entry beyond the edge.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "generate_warnings.h"

namespace corvane::cli {
namespace {

// Runs a table of generate requests through GenerateWarnings and compares the returned list with
// the exact texts expected. The cases cover start bodies with a character outside the mode's
// alphabet, and runs that cross the upper or lower edge of the 14-digit range. Runs that stop
// exactly at an edge must give no warning.
TEST(GenerateWarnings, TellWhereTheEntriesStopBeingIdentifiers) {
  struct Case {
    GenerateRequest request;
    // Compared whole, so the wording, number and order of the warnings all count; an empty list
    // means the request must give none.
    std::vector<std::string> warnings;
  };
  // Each body is written `copies` times before `step` is added, so entry n holds start + step *
  // ((n - 1) / copies), with whole division. From 99999999999990 with step 4 and 3 copies, entries
  // 7 to 9 hold 99999999999998 and entry 10 is the first beyond the edge.
  const auto imei = [](std::string start, std::int32_t step, std::int32_t copies, std::int32_t quantity) {
    return GenerateRequest{std::move(start), SerialMode::Imei, step, copies, 1, quantity};
  };
  const auto meid = [](std::string start, std::int32_t step, std::int32_t copies, std::int32_t quantity) {
    return GenerateRequest{std::move(start), SerialMode::Meid, step, copies, 1, quantity};
  };
  const std::string past_imei = " and those after it have bodies of more than 14 digits (";
  // MEID bodies wrap where IMEI bodies grow longer: FFFFFFFFFFFFFE plus 3 comes out as 1, the
  // value the warning names.
  const std::string past_meid = " and those after it run past FFFFFFFFFFFFFF, where MEID bodies end, and start again "
                                "from 00000000000000 (";
  // Positions in the expected texts count from 1, and a space or 0x7F appears as a \x escape while
  // '~' appears as itself.
  const Case cases[] = {
      {imei("35145805000001", 1, 1, 1000), {}},
      {imei("", 1, 1, 3), {}},
      {imei("123", 1000, 1, 3), {}},
      {meid("A0000000002329", 1, 1, 3), {}},
      {imei("3514580500000X", 1, 1, 2),
       {"--start: 'X' at position 14 is no IMEI digit (0-9): the entries are written as given, but they are no IMEIs "
        "and may repeat"}},
      {meid("a0000000002329", 1, 1, 2),
       {"--start: 'a' at position 1 is no MEID digit (0-9, A-F): the entries are written as given, but they are no "
        "MEIDs and may repeat"}},
      {imei("35 45805000001", 1, 1, 1), {"--start: '\\x20' at position 3 is no IMEI digit (0-9): the entries are "
                                         "written as given, but they are no IMEIs and may repeat"}},
      {imei("3514580500000\x7F", 1, 1, 1), {"--start: '\\x7F' at position 14 is no IMEI digit (0-9): the entries "
                                             "are written as given, but they are no IMEIs and may repeat"}},
      {meid("A000000000232~", 1, 1, 1), {"--start: '~' at position 14 is no MEID digit (0-9, A-F): the entries are "
                                         "written as given, but they are no MEIDs and may repeat"}},
      // The last body exactly at the edge, and one beyond it.
      {imei("99999999999998", 1, 1, 2), {}},
      {imei("99999999999998", 1, 1, 3), {"entry 3" + past_imei + "100000000000000 first): they are no IMEIs, and "
                                         "their lines are longer"}},
      {imei("99999999999990", 4, 3, 10), {"entry 10" + past_imei + "100000000000002 first): they are no IMEIs, and "
                                          "their lines are longer"}},
      {imei("99999999999990", 4, 3, 9), {}},
      {meid("FFFFFFFFFFFFFE", 1, 1, 2), {}},
      {meid("FFFFFFFFFFFFFE", 3, 2, 3), {"entry 3" + past_meid + "1 first, padded to 14 digits): they repeat earlier "
                                         "bodies of the range"}},
      {imei("00000000000001", -1, 1, 2), {}},
      {imei("00000000000001", -1, 2, 5), {"entry 5 and those after it would be below 0: each is written as -1"}},
      {meid("00000000000009", -4, 1, 4), {"entry 4 and those after it would be below 0: each is written as -1"}},
      {imei("99999999999999", 1, 1, 0), {}},
  };
  for (const Case& c : cases) {
    // Some cases share start and step and differ only in quantity, so tell them apart by the
    // expected list.
    EXPECT_EQ(GenerateWarnings(c.request), c.warnings) << c.request.start << " step " << c.request.step;
  }
}

}  // namespace
}  // namespace corvane::cli
