/*
 * Checks the rules that turn a request for a batch of identifiers into an arithmetic progression
 * of bodies, or into the text of a refusal. A table pairs requests with the expected progression
 * or message, and one parameterised test runs BodiesOf over its rows and compares the result field
 * by field. Three outcomes occur: bodies with an empty refusal, a refusal without bodies, and
 * neither of the two, for a count of 0 or below. The other tests pin the conversions between
 * bodies and text, the split of a body into an eight-character prefix and its remainder, the
 * prefixes that a progression touches, and the test TACs.
 */
#include "identifier_space.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <ostream>
#include <string>

namespace corvane::ledger {
namespace {

constexpr SerialMode kImei = SerialMode::Imei;
constexpr SerialMode kMeid = SerialMode::Meid;
constexpr std::int32_t kMaxStep = std::numeric_limits<std::int32_t>::max();
// The magnitude of this step, 2^31, has no positive counterpart in 32 bits, so negating it as an
// int32 would overflow; rows with it need 64-bit arithmetic to come out right.
constexpr std::int32_t kMinStep = std::numeric_limits<std::int32_t>::min();

// One request with its expected outcome. No bodies and an empty refusal together mean a valid
// request that writes nothing, so a row must set both fields with care.
struct BatchCase {
  const char* what;
  // The start text comes from string literals, which live as long as the program, so a view of it
  // stays valid in the static table and in each test.
  GenerateBatch request;
  // The count in here is of bodies, not of identifiers, so it is smaller than the requested count
  // when there are several copies.
  std::optional<Progression> bodies;
  // Compared as a whole, so a change to the wording, the identifier's number or the padding of a
  // body in a message fails the row.
  std::string refusal;
};

// Builds a request in the order start, kind, step, copies, count. Crossing into another prefix is
// off unless a row passes true, so rows that reach the next TAC without it expect a refusal.
GenerateBatch Batch(std::string_view start, SerialMode kind, std::int32_t step, std::int32_t copies,
                    std::int32_t count, bool cross_prefix = false) {
  // The members are filled by position, and the step, copies and count share one type: swapping
  // two of them would still compile. Members after cross_prefix, such as the columns, keep their
  // defaults.
  return {start, kind, step, copies, count, cross_prefix};
}

// The number of bodies is the count divided by the copies, rounded up: 5 identifiers at 2 copies
// take 3 bodies, the third written once. A single body is expected with step 0 whatever step was
// asked. A MEID may not lose a significant digit on the way down: sixteen bodies from 0x1F end at
// 0x10 and pass, while the third from 0x11 would be 0xF and is refused. A one-digit start may go
// down to 0.
const BatchCase kBatchCases[] = {
    {"copies: 5 identifiers of 3 bodies", Batch("35145805000001", kImei, 1, 2, 5),
     Progression{kImei, 35145805000001, 1, 3}, ""},
    {"copies that divide the count", Batch("35145805000001", kImei, 1, 3, 6), Progression{kImei, 35145805000001, 1, 2},
     ""},
    {"copies below 1 count as 1", Batch("35145805000001", kImei, 1, 0, 5), Progression{kImei, 35145805000001, 1, 5},
     ""},
    {"a step downwards", Batch("35145805000100", kImei, -7, 1, 10), Progression{kImei, 35145805000100, -7, 10}, ""},
    {"step 0 writes one body", Batch("35145805000001", kImei, 0, 1, 10), Progression{kImei, 35145805000001, 0, 1},
     ""},
    {"count 1 writes one body", Batch("35145805000001", kImei, 7, 1, 1), Progression{kImei, 35145805000001, 0, 1},
     ""},
    {"copies at least the count write one body", Batch("35145805000001", kImei, 7, 9, 9),
     Progression{kImei, 35145805000001, 0, 1}, ""},
    {"count 0 writes nothing", Batch("35145805000001", kImei, 1, 1, 0), std::nullopt, ""},
    {"a negative count writes nothing", Batch("35145805000001", kImei, 1, 1, -3), std::nullopt, ""},
    {"a MEID downwards", Batch("A0000000002329", kMeid, -2, 1, 1000), Progression{kMeid, 0xA0000000002329, -2, 1000},
     ""},
    {"a MEID in lower case", Batch("a0000000002329", kMeid, 1, 1, 2), Progression{kMeid, 0xA0000000002329, 1, 2}, ""},
    {"the last IMEI body", Batch("99999999999998", kImei, 1, 1, 2), Progression{kImei, 99999999999998, 1, 2}, ""},
    {"the last MEID body", Batch("FFFFFFFFFFFFFE", kMeid, 1, 1, 2), Progression{kMeid, 0xFFFFFFFFFFFFFE, 1, 2}, ""},
    {"down to the first body", Batch("00000000000002", kImei, -1, 1, 3), Progression{kImei, 2, -1, 3}, ""},
    {"a MEID down to 0 from one digit", Batch("0000000000000F", kMeid, -1, 1, 16), Progression{kMeid, 15, -1, 16},
     ""},
    {"a MEID down within its digits", Batch("0000000000001F", kMeid, -1, 1, 16), Progression{kMeid, 31, -1, 16}, ""},
    {"step -2^31 across TACs, allowed", Batch("99999999999999", kImei, kMinStep, 1, 2, true),
     Progression{kImei, 99999999999999, kMinStep, 2}, ""},
    {"step 2^31 - 1 across TACs, allowed", Batch("00000000000000", kImei, kMaxStep, 1, 46567, true),
     Progression{kImei, 0, kMaxStep, 46567}, ""},
    {"2^31 - 1 bodies, allowed", Batch("00000000000000", kMeid, 1, 1, kMaxStep, true),
     Progression{kMeid, 0, 1, kMaxStep}, ""},

    {"a start body too short", Batch("3514580500001", kImei, 1, 1, 5), std::nullopt,
     "the start body '3514580500001' has 13 characters; an IMEI body has 14 digits"},
    {"a start body too long", Batch("A00000000023290", kMeid, 1, 1, 5), std::nullopt,
     "the start body 'A00000000023290' has 15 characters; a MEID body has 14 hexadecimal digits"},
    {"an empty start body", Batch("", kImei, 1, 1, 5), std::nullopt,
     "the start body '' has 0 characters; an IMEI body has 14 digits"},
    {"a letter in an IMEI body", Batch("3514580500000A", kImei, 1, 1, 5), std::nullopt,
     "the start body '3514580500000A' holds 'A'; an IMEI body has 14 digits"},
    {"a space in an IMEI body", Batch("3514 805000001", kImei, 1, 1, 5), std::nullopt,
     "the start body '3514 805000001' holds ' '; an IMEI body has 14 digits"},
    {"a minus sign", Batch("-3514580500000", kImei, 1, 1, 5), std::nullopt,
     "the start body '-3514580500000' holds '-'; an IMEI body has 14 digits"},
    {"a double-byte character, named whole", Batch("35145805\xD6\xD0" "0001", kImei, 1, 1, 5), std::nullopt,
     "the start body '35145805\xD6\xD0" "0001' holds '\xD6\xD0'; an IMEI body has 14 digits"},
    {"a G in a MEID body", Batch("A000000000232G", kMeid, 1, 1, 5), std::nullopt,
     "the start body 'A000000000232G' holds 'G'; a MEID body has 14 hexadecimal digits"},
    {"a bad start body with count 0", Batch("35", kImei, 1, 1, 0), std::nullopt,
     "the start body '35' has 2 characters; an IMEI body has 14 digits"},

    {"an IMEI that grows to 15 digits", Batch("99999999999998", kImei, 1, 1, 3), std::nullopt,
     "the batch grows past 99999999999999, the last IMEI body: identifier 3 would be 100000000000000"},
    {"the identifier counts the copies", Batch("99999999999998", kImei, 1, 2, 5), std::nullopt,
     "the batch grows past 99999999999999, the last IMEI body: identifier 5 would be 100000000000000"},
    {"step 2^31 - 1 from 0", Batch("00000000000000", kImei, kMaxStep, 1, 46568, true), std::nullopt,
     "the batch grows past 99999999999999, the last IMEI body: identifier 46568 would be 100001870989849"},
    {"a MEID that wraps", Batch("FFFFFFFFFFFFFE", kMeid, 1, 1, 3), std::nullopt,
     "the batch wraps past FFFFFFFFFFFFFF, the last MEID body: identifier 3 would be 00000000000000"},
    {"a MEID that wraps with a long step", Batch("FFFFFFFFFFFFF0", kMeid, 0x20, 3, 4), std::nullopt,
     "the batch wraps past FFFFFFFFFFFFFF, the last MEID body: identifier 4 would be 00000000000010"},
    {"an IMEI that reaches -1", Batch("00000000000002", kImei, -1, 1, 4), std::nullopt,
     "the batch runs below 00000000000000: identifier 4 would be -1"},
    {"an IMEI that jumps below 0", Batch("00000000000002", kImei, kMinStep, 2, 3), std::nullopt,
     "the batch runs below 00000000000000: identifier 3 would be -1"},
    {"a MEID that reaches -1", Batch("0000000000000F", kMeid, -1, 1, 17), std::nullopt,
     "the batch runs below 00000000000000: identifier 17 would be -1"},
    {"a MEID with two digits that jumps below 0", Batch("00000000000010", kMeid, -0x20, 1, 2), std::nullopt,
     "the batch runs below 00000000000000: identifier 2 would be -1"},
    {"a MEID that loses a digit", Batch("10000000000001", kMeid, -1, 1, 3), std::nullopt,
     "the batch shortens the MEID body to 13 characters: identifier 3 would be FFFFFFFFFFFFF"},
    {"a MEID of leading zeros that loses a digit", Batch("00000000000011", kMeid, -1, 1, 3), std::nullopt,
     "the batch shortens the MEID body to 13 characters: identifier 3 would be 000000000000F"},
    {"a MEID that loses two digits", Batch("00000000000100", kMeid, -0xF1, 1, 2), std::nullopt,
     "the batch shortens the MEID body to 12 characters: identifier 2 would be 00000000000F"},
    {"a MEID that loses a digit down to 0", Batch("00000000000010", kMeid, -0x10, 1, 2), std::nullopt,
     "the batch shortens the MEID body to 13 characters: identifier 2 would be 0000000000000"},

    {"from one TAC into the next", Batch("35145805999999", kImei, 1, 1, 2), std::nullopt,
     "the batch runs from TAC 35145805 into TAC 35145806 at 35145806000000; give --cross-prefix to allow it"},
    {"from one TAC into the next, allowed", Batch("35145805999999", kImei, 1, 1, 2, true),
     Progression{kImei, 35145805999999, 1, 2}, ""},
    {"over a TAC with a long step", Batch("35145805999990", kImei, 3000000, 1, 2), std::nullopt,
     "the batch runs from TAC 35145805 into TAC 35145808 at 35145808999990; give --cross-prefix to allow it"},
    {"from one TAC into the one before", Batch("35145806000001", kImei, -2, 1, 2), std::nullopt,
     "the batch runs from TAC 35145806 into TAC 35145805 at 35145805999999; give --cross-prefix to allow it"},
    {"down to the first body of a TAC", Batch("35145806000004", kImei, -2, 1, 3),
     Progression{kImei, 35145806000004, -2, 3}, ""},
    {"up to the last body of a TAC", Batch("35145805999993", kImei, 3, 1, 3), Progression{kImei, 35145805999993, 3, 3},
     ""},
    {"from one manufacturer code into the next", Batch("A0000000FFFFFE", kMeid, 1, 1, 3), std::nullopt,
     "the batch runs from manufacturer code A0000000 into manufacturer code A0000001 at A0000001000000; "
     "give --cross-prefix to allow it"},
    {"step -2^31 across TACs", Batch("99999999999999", kImei, kMinStep, 1, 2), std::nullopt,
     "the batch runs from TAC 99999999 into TAC 99997852 at 99997852516351; give --cross-prefix to allow it"},
};

// Failures name the case, not its bytes.
void PrintTo(const BatchCase& c, std::ostream* os) { *os << c.what; }

class BatchTest : public testing::TestWithParam<BatchCase> {};

// Runs once per row. The row with start '35' and count 0 also fixes an order of checks: a
// malformed start is refused even when nothing would be written.
TEST_P(BatchTest, GivesTheBodiesOrTheRefusal) {
  const BatchCase& c = GetParam();
  const BatchBodies result = BodiesOf(c.request);
  // The message names the first identifier, not the first body, that breaks the rule. From
  // 99999999999998 at 2 copies, two bodies fill identifiers 1 to 4, so identifier 5 is the one
  // past the end. Below zero the text says -1 whatever the step, as in the row that goes from 2 by
  // -2^31.
  EXPECT_EQ(result.refusal, c.refusal) << c.what;
  // Must stop the test on a mismatch, because the lines below dereference result.bodies, which is
  // undefined for an empty optional.
  ASSERT_EQ(result.bodies.has_value(), c.bodies.has_value()) << c.what;
  // Rows that expect a refusal, or nothing at all, are finished here.
  if (c.bodies) {
    EXPECT_EQ(result.bodies->kind, c.bodies->kind) << c.what;
    EXPECT_EQ(result.bodies->first, c.bodies->first) << c.what;
    // Tells a normalised single body from a run: count 1 with step 7 has to come back with step 0.
    EXPECT_EQ(result.bodies->step, c.bodies->step) << c.what;
    EXPECT_EQ(result.bodies->count, c.bodies->count) << c.what;
  }
}

// Without this line no row would run. The rows register as the suite Cases/BatchTest, which keeps
// them apart from the plain BatchTest below.
INSTANTIATE_TEST_SUITE_P(Cases, BatchTest, testing::ValuesIn(kBatchCases));

// A request says what it changes from the defaults: up by 1, one copy, no
// identifier, within one prefix.
TEST(BatchTest, TakesTheDefaultsOfGenerate) {
  // Only the start is set at first, so each answer below depends on the members' default values.
  GenerateBatch request;
  // The last body but one of TAC 35145805: two bodies fit before the next TAC, a third does not.
  request.start = "35145805999998";
  // The default count is 0, which gives neither bodies nor a refusal.
  EXPECT_FALSE(BodiesOf(request).bodies);
  EXPECT_EQ(BodiesOf(request).refusal, "");
  request.count = 2;
  const BatchBodies two = BodiesOf(request);
  // Guards the two dereferences that follow.
  ASSERT_TRUE(two.bodies);
  EXPECT_EQ(two.bodies->step, 1);
  EXPECT_EQ(two.bodies->count, 2);
  // The third body is 35145805999998 + 2 = 35145806000000, so this refusal shows that crossing is
  // off by default.
  request.count = 3;
  EXPECT_EQ(BodiesOf(request).refusal,
            "the batch runs from TAC 35145805 into TAC 35145806 at 35145806000000; give --cross-prefix to allow it");
}

// Reading takes exactly 14 characters and hexadecimal digits in either case; writing pads to 14
// and gives upper case. A lower-case MEID therefore does not come back as it was typed:
// abcdef01234567 is written as ABCDEF01234567.
TEST(BodyTest, ReadsAndWritesBodies) {
  EXPECT_EQ(BodyValue(kImei, "35145805000001"), 35145805000001);
  EXPECT_EQ(BodyValue(kImei, "00000000000000"), 0);
  EXPECT_EQ(BodyValue(kImei, "99999999999999"), 99999999999999);
  EXPECT_EQ(BodyValue(kMeid, "A0000000002329"), 0xA0000000002329);
  EXPECT_EQ(BodyValue(kMeid, "abcdef01234567"), 0xABCDEF01234567);
  EXPECT_EQ(BodyValue(kMeid, "FFFFFFFFFFFFFF"), 0xFFFFFFFFFFFFFF);
  // Besides wrong lengths, these texts end in the ASCII neighbours of the accepted ranges: '/' and
  // ':' around the decimal digits, '@' and '`' just before 'A' and 'a', 'G' and 'g' just after 'F'
  // and 'f'. A range check that is off by one would let one of them through.
  for (const auto& [kind, text] : {std::pair{kImei, "3514580500001"}, std::pair{kImei, "351458050000012"},
                                   std::pair{kImei, "3514580500000A"}, std::pair{kImei, "3514580500000/"},
                                   std::pair{kImei, "3514580500000:"}, std::pair{kMeid, "A000000000232G"},
                                   std::pair{kMeid, "A000000000232g"}, std::pair{kMeid, "A000000000232@"},
                                   std::pair{kMeid, "A000000000232`"}, std::pair{kMeid, ""}}) {
    EXPECT_EQ(BodyValue(kind, text), std::nullopt) << text;
  }

  EXPECT_EQ(BodyText(kImei, 35145805000001), "35145805000001");
  EXPECT_EQ(BodyText(kImei, 0), "00000000000000");
  EXPECT_EQ(BodyText(kImei, 99999999999999), "99999999999999");
  EXPECT_EQ(BodyText(kMeid, 0xABCDEF01234567), "ABCDEF01234567");
  // The value has four hexadecimal digits, so ten zeros go in front. Without the padding the text
  // could not be read back, since BodyValue refuses short texts.
  EXPECT_EQ(BodyText(kMeid, 0x2329), "00000000002329");
  EXPECT_EQ(BodyText(kMeid, 0xFFFFFFFFFFFFFF), "FFFFFFFFFFFFFF");
}

TEST(PrefixTest, TakesTheFirstEightCharacters) {
  // Sizes are one more than the last body: 10^14 for 14 decimal digits, 16^14 = 2^56 for 14
  // hexadecimal ones.
  EXPECT_EQ(SpaceSize(kImei), 100000000000000);
  EXPECT_EQ(SpaceSize(kMeid), std::int64_t{1} << 56);
  // Six characters follow the prefix, hence 10^6 bodies per TAC and 16^6 = 16777216 per
  // manufacturer code.
  EXPECT_EQ(BodiesPerPrefix(kImei), 1000000);
  EXPECT_EQ(BodiesPerPrefix(kMeid), 16777216);

  // The prefix is the quotient of the body by the bodies per prefix, so these neighbouring bodies
  // fall on either side of a boundary.
  EXPECT_EQ(PrefixOf(kImei, 35145805999999), 35145805);
  EXPECT_EQ(PrefixOf(kImei, 35145806000000), 35145806);
  // 0xA0000000 is larger than 2^31 - 1, so a prefix would not fit in a signed 32-bit integer.
  EXPECT_EQ(PrefixOf(kMeid, 0xA0000000FFFFFF), 0xA0000000);
  EXPECT_EQ(PrefixOf(kMeid, 0xA0000001000000), 0xA0000001);
  EXPECT_EQ(PrefixText(kImei, 35145805), "35145805");
  EXPECT_EQ(PrefixText(kImei, 5), "00000005");
  EXPECT_EQ(PrefixText(kMeid, 0xA0000001), "A0000001");
  EXPECT_EQ(PrefixText(kMeid, 0xAB), "000000AB");
  EXPECT_EQ(PrefixValue(kImei, "35145805"), 35145805);
  EXPECT_EQ(PrefixValue(kMeid, "a0000001"), 0xA0000001);
  // A prefix has to be exactly eight digits of its kind: seven, nine or a foreign letter give no
  // value.
  EXPECT_EQ(PrefixValue(kImei, "3514580"), std::nullopt);
  EXPECT_EQ(PrefixValue(kImei, "351458050"), std::nullopt);
  EXPECT_EQ(PrefixValue(kImei, "3514580A"), std::nullopt);
  EXPECT_EQ(PrefixValue(kMeid, "A000000G"), std::nullopt);
}

TEST(PrefixTest, ListsThePrefixesOfABatchInAscendingOrder) {
  struct Case {
    Progression bodies;
    // Both ends are included, and first is the lower one even when the batch counts downwards.
    std::int64_t first, last;
  };
  // The third case starts at 35145807000000 and goes down 2,000,000 steps to 35145805000000, so
  // the range is turned round to 35145805 up to 35145807. In the MEID case each step is one whole
  // manufacturer code, so three bodies touch three codes.
  for (const Case& c : {
           Case{{kImei, 35145805000001, 1, 10}, 35145805, 35145805},
           Case{{kImei, 35145805999999, 1, 2}, 35145805, 35145806},
           Case{{kImei, 35145807000000, -1, 2000001}, 35145805, 35145807},
           Case{{kImei, 35145807000000, 5, 1}, 35145807, 35145807},
           Case{{kMeid, 0xA0000000FFFFFF, 0x1000000, 3}, 0xA0000000, 0xA0000002},
       }) {
    const PrefixRange range = PrefixesOf(c.bodies);
    EXPECT_EQ(range.first, c.first) << c.bodies.first;
    EXPECT_EQ(range.last, c.last) << c.bodies.first;
  }
  // An empty text means no crossing. Both progressions stand on the last body of a TAC, where one
  // more step up would leave it; a count of 1 or a step of 0 takes no such step.
  EXPECT_EQ(PrefixCrossing({kImei, 35145805999999, 1, 1}), "");
  EXPECT_EQ(PrefixCrossing({kImei, 35145805999999, 0, 5}), "");
}

TEST(TestTacTest, IsAnImeiWithReportingBody00) {
  EXPECT_TRUE(IsTestTac(kImei, 0));
  // The largest body whose 14-digit form still begins with 00; the next one, 10^12, begins with
  // 01.
  EXPECT_TRUE(IsTestTac(kImei, 999999999999));   // 00999999 999999
  EXPECT_FALSE(IsTestTac(kImei, 1000000000000));  // 01000000 000000
  EXPECT_FALSE(IsTestTac(kImei, 35145805000001));
  // Leading zeros mean nothing here for a MEID, so the kind has to be looked at as well as the
  // digits.
  EXPECT_FALSE(IsTestTac(kMeid, 0));
  EXPECT_FALSE(IsTestTac(kMeid, 0x00100000000000));
}

}  // namespace
}  // namespace corvane::ledger
