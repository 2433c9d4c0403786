/*
 * Checks FirstShared, which finds the smallest body that two arithmetic progressions have in
 * common, against a table of expected answers and against a brute-force oracle. The oracle walks
 * the shorter progression and asks Holds about each body, so it needs one short side in each pair
 * to stay cheap. The table checks the oracle as well, and the random tests then take their
 * expected answers from it. Those tests draw from small numbers, from the top of the MEID space
 * and from steps of up to 2^40, and count the shared pairs to show that the draws were not
 * trivial. LastOf and HullOf have a test of their own.
 */
#include "progression.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <random>
#include <string>

namespace corvane::ledger {
namespace {

// One past the last MEID body, so the highest body is kMeidEnd - 1.
constexpr std::int64_t kMeidEnd = std::int64_t{1} << 56;  // 16^14
// Held in 64 bits because 2^31 itself is above the int32 maximum; its negative is the lowest int32
// step.
constexpr std::int64_t k2To31 = std::int64_t{1} << 31;

// Whether a body lies in a progression, by its definition.
bool Holds(const Progression& p, std::int64_t body) {
  // Has to come before the remainder below, since dividing by a step of 0 is undefined. A count of
  // 1 or less also means the first body alone.
  if (p.count <= 1 || p.step == 0) return body == p.first;
  const std::int64_t from_first = body - p.first;
  // The sign of a C++ remainder follows the dividend, but a test for zero is unaffected, so
  // negative steps need no separate case.
  if (from_first % p.step != 0) return false;
  const std::int64_t index = from_first / p.step;
  // A negative index is a body on the far side of the first. For {10, -3, 4}, body 1 gives -9 / -3
  // = 3 and is held, while body 13 gives 3 / -3 = -1 and is not.
  return index >= 0 && index < p.count;
}

// The oracle: every body of the shorter progression, looked up in the other
// one, and the smallest that it holds.
std::optional<std::int64_t> BruteForceFirstShared(const Progression& a, const Progression& b) {
  // The same number as an IMEI and as a MEID is two different bodies.
  if (a.kind != b.kind) return std::nullopt;
  // With 2^32 bodies on one side and 3 on the other, only 3 are walked. Both lines test the same
  // condition, so equal counts still pick two different progressions.
  const Progression& walked = a.count <= b.count ? a : b;
  const Progression& other = a.count <= b.count ? b : a;
  std::optional<std::int64_t> first;
  // A step of 0 would repeat one body, and a count below 1 stands for 1: both are a single visit.
  const std::int64_t n = walked.step == 0 || walked.count < 1 ? 1 : walked.count;
  for (std::int64_t i = 0; i < n; ++i) {
    const std::int64_t body = walked.first + i * walked.step;
    // Keeps the smallest, not the first met: walking 20, 17, 14, 11, 8 against the multiples of 4
    // up to 20 meets 20 before 8, and the answer is 8.
    if (Holds(other, body) && (!first || body < *first)) first = body;
  }
  return first;
}

std::string Show(const Progression& p) {
  return std::string(p.kind == SerialMode::Imei ? "IMEI" : "MEID") + " {" + std::to_string(p.first) + ", " +
         std::to_string(p.step) + ", " + std::to_string(p.count) + "}";
}

// All three numbers are 64-bit, so cases can use steps and counts beyond what an int32 holds.
Progression Imei(std::int64_t first, std::int64_t step, std::int64_t count) {
  return {SerialMode::Imei, first, step, count};
}
Progression Meid(std::int64_t first, std::int64_t step, std::int64_t count) {
  return {SerialMode::Meid, first, step, count};
}

struct OverlapCase {
  const char* what;
  Progression a, b;
  // The smallest shared body by value, whichever way the progressions count; empty when they share
  // none.
  std::optional<std::int64_t> first_shared;
};

// Two conditions decide a row. The distance between the first bodies has to be a multiple of the
// steps' gcd: steps 4 and 6 can meet from 0 and 2 but not from 0 and 1. The meeting point also has
// to lie in both hulls: 0, 3, 6, 9, 12 and 2, 7, 12 share 12, but with one body fewer in the first
// they share nothing. Further meetings follow at the steps' least common multiple, so steps 3 and
// 5 meet at 7 and again at 22.
const OverlapCase kOverlapCases[] = {
    {"the even and the odd bodies of one range", Imei(0, 2, 10), Imei(1, 2, 10), std::nullopt},
    {"the odd bodies, one counted downwards", Imei(1, 2, 10), Imei(19, -2, 10), 1},
    {"interleaved steps 3 and 5", Imei(1, 3, 10), Imei(2, 5, 10), 7},
    {"interleaved steps, the second solution", Imei(1, 3, 10), Imei(22, 5, 10), 22},
    {"steps 4 and 6 whose gcd divides the distance", Imei(0, 4, 100), Imei(2, 6, 100), 8},
    {"steps 4 and 6 whose gcd does not divide the distance", Imei(0, 4, 100), Imei(1, 6, 100), std::nullopt},
    {"coprime steps with the solution at the top of both hulls", Imei(0, 3, 5), Imei(2, 5, 3), 12},
    {"the solution one step above the first hull", Imei(0, 3, 4), Imei(2, 5, 3), std::nullopt},
    {"the solution one step above the second hull", Imei(0, 3, 5), Imei(2, 5, 2), std::nullopt},
    {"the solution at the bottom of both hulls", Imei(12, 3, 3), Imei(12, -5, 3), 12},
    {"the solution just below the first hull", Imei(13, 3, 3), Imei(12, -5, 3), std::nullopt},
    {"hulls that overlap, bodies that do not", Imei(0, 10, 10), Imei(5, 10, 10), std::nullopt},
    {"hulls that only touch", Imei(0, 7, 4), Imei(21, 1, 5), 21},
    {"hulls apart", Imei(0, 1, 10), Imei(10, 1, 10), std::nullopt},
    {"a negative step, the smallest shared body is its last", Imei(20, -3, 5), Imei(0, 4, 6), 8},
    {"two negative steps", Imei(40, -6, 7), Imei(40, -4, 10), 4},
    {"the smallest shared body, not the first met", Imei(30, -1, 31), Imei(5, 5, 3), 5},
    {"one step a multiple of the other", Imei(3, 2, 50), Imei(9, 6, 5), 9},
    {"the same progression", Imei(100, 7, 9), Imei(100, 7, 9), 100},
    {"count 1 inside the other", Imei(7, 999, 1), Imei(1, 3, 5), 7},
    {"count 1 between two bodies of the other", Imei(8, 999, 1), Imei(1, 3, 5), std::nullopt},
    {"count 1 on both sides, the same body", Imei(8, 5, 1), Imei(8, -2, 1), 8},
    {"count 1 on both sides, other bodies", Imei(8, 5, 1), Imei(9, 5, 1), std::nullopt},
    {"count 0 counts as 1", Imei(7, 5, 0), Imei(1, 3, 5), 7},
    {"a negative count counts as 1", Imei(8, 5, -3), Imei(1, 3, 5), std::nullopt},
    {"step 0 is a single body", Imei(7, 0, 100), Imei(1, 3, 5), 7},
    {"step 0 outside the other", Imei(6, 0, 100), Imei(1, 3, 5), std::nullopt},
    {"IMEI and MEID never share", Imei(0, 1, 100), Meid(0, 1, 100), std::nullopt},
    {"MEID and MEID do", Meid(0, 1, 100), Meid(50, 2, 100), 50},
    {"step 2^31", Imei(0, k2To31, 3), Imei(1, k2To31 - 1, 5), k2To31},
    {"step -2^31", Imei(2 * k2To31, -k2To31, 3), Imei(2 * k2To31, -(k2To31 - 1), 3), 2 * k2To31},
    {"steps 2^31 - 1 and 2^31 - 2", Imei(0, k2To31 - 1, 4), Imei(0, k2To31 - 2, 4), 0},
    {"steps 2^31 and -(2^31 - 1), no shared body", Imei(0, k2To31, 3), Imei(2 * k2To31 - 3, -(k2To31 - 1), 2),
     std::nullopt},
    {"steps near 2^31 whose solution lies far out", Imei(0, k2To31 - 1, 4), Imei(1, k2To31, 4), std::nullopt},
    {"bodies near 16^14, one counted down from the top", Meid(kMeidEnd - 1, -1, 10), Meid(kMeidEnd - 20, 7, 3),
     kMeidEnd - 6},
    {"bodies near 16^14 with steps near 2^31", Meid(kMeidEnd - 1, -(k2To31 - 1), 3),
     Meid(kMeidEnd - 1 - 2 * (k2To31 - 1), k2To31 - 1, 2), kMeidEnd - 1 - 2 * (k2To31 - 1)},
    // 2^32 bodies with step 2^24: every multiple of 2^24 below 16^14; and
    // 3 × 2^24 + 5 is one of them only after taking the 5 away.
    {"2^32 bodies against one", Meid(0, std::int64_t{1} << 24, std::int64_t{1} << 32),
     Meid(3 * (std::int64_t{1} << 24) + 5, 1, 1), std::nullopt},
    {"2^32 bodies against a run", Meid(0, std::int64_t{1} << 24, std::int64_t{1} << 32),
     Meid(3 * (std::int64_t{1} << 24) - 5, 1, 100), 3 * (std::int64_t{1} << 24)},
    {"2^32 bodies against the top of the space", Meid(kMeidEnd - 1, -(std::int64_t{1} << 24), std::int64_t{1} << 32),
     Meid(kMeidEnd - 1, -2, 3), kMeidEnd - 1},
};

// Failures name the case, not its bytes.
void PrintTo(const OverlapCase& c, std::ostream* os) { *os << c.what; }

class OverlapTest : public testing::TestWithParam<OverlapCase> {};

TEST_P(OverlapTest, FindsTheFirstSharedBody) {
  const OverlapCase& c = GetParam();
  EXPECT_EQ(FirstShared(c.a, c.b), c.first_shared) << c.what;
  // The answer must not depend on the order of the arguments, although the two sides may differ
  // greatly in step and count.
  EXPECT_EQ(FirstShared(c.b, c.a), c.first_shared) << c.what << ", the other way round";
  // Holds the oracle to the same table, since the random tests have no other source of expected
  // answers.
  EXPECT_EQ(BruteForceFirstShared(c.a, c.b), c.first_shared) << c.what << ", by the oracle";
}

INSTANTIATE_TEST_SUITE_P(Cases, OverlapTest, testing::ValuesIn(kOverlapCases));

TEST(HullTest, RunsFromTheLowestToTheHighestBody) {
  // The last body is first + (count - 1) × step, here 10 + 3 × 3 = 19.
  EXPECT_EQ(LastOf(Imei(10, 3, 4)), 19);
  EXPECT_EQ(LastOf(Imei(10, -3, 4)), 1);
  EXPECT_EQ(LastOf(Imei(10, 3, 1)), 10);
  EXPECT_EQ(LastOf(Imei(10, 0, 5)), 10);
  // Counts of 0 and below are read as 1, so the last body is the first and not one step before it.
  EXPECT_EQ(LastOf(Imei(10, 3, 0)), 10);
  EXPECT_EQ(LastOf(Imei(10, 3, -4)), 10);
  EXPECT_EQ(LastOf(Meid(kMeidEnd - 1, -k2To31, std::int64_t{1} << 24)), kMeidEnd - 1 - ((std::int64_t{1} << 24) - 1) * k2To31);
  // The result is 2^63 - 2^31, just inside a signed 64-bit integer; one more body would reach 2^63
  // and overflow.
  EXPECT_EQ(LastOf(Imei(0, k2To31, (std::int64_t{1} << 32))), ((std::int64_t{1} << 32) - 1) * k2To31);

  const Hull up = HullOf(Imei(10, 3, 4));
  EXPECT_EQ(up.low, 10);
  EXPECT_EQ(up.high, 19);
  // Counting down, the first body is the high end and the last one the low end.
  const Hull down = HullOf(Imei(10, -3, 4));
  EXPECT_EQ(down.low, 1);
  EXPECT_EQ(down.high, 10);
  // The step has no effect on a single body: both ends are the first.
  const Hull single = HullOf(Imei(10, -3, 1));
  EXPECT_EQ(single.low, 10);
  EXPECT_EQ(single.high, 10);
}

// Random pairs in small spaces, where the oracle is cheap: most pairs overlap
// in their hulls, and many share bodies.
TEST(OverlapRandomTest, AgreesWithTheOracleOnSmallSpaces) {
  // The seed is fixed, so a failure repeats with the same library. The distributions may map the
  // same numbers differently in another standard library, so the counts at the end need wide
  // bounds.
  std::mt19937_64 random(20261217);
  // One draw of kind in 16 gives a MEID, so pairs of different kinds occur but do not crowd out
  // the others. The step range includes 0.
  std::uniform_int_distribution<std::int64_t> first(0, 80), step(-12, 12), count(1, 14), kind(0, 15);
  const auto draw = [&] {
    return Progression{kind(random) == 0 ? SerialMode::Meid : SerialMode::Imei, first(random), step(random),
                       count(random)};
  };
  int shared = 0;
  for (int i = 0; i < 100'000; ++i) {
    const Progression a = draw(), b = draw();
    const auto expected = BruteForceFirstShared(a, b);
    // Stops at the first mismatch and prints both progressions, which is enough to copy the pair
    // into the table above.
    ASSERT_EQ(FirstShared(a, b), expected) << Show(a) << " " << Show(b);
    if (expected) ++shared;
  }
  // The space is small enough that the pairs exercise both answers.
  EXPECT_GT(shared, 20'000);
  // An upper bound as well, since a test in which nearly each pair shared a body would say little
  // about pairs that share none.
  EXPECT_LT(shared, 80'000);
}

// Random pairs of large bodies and steps near ±2^31, the second starting on
// or near a body of the first so that they meet often.
TEST(OverlapRandomTest, AgreesWithTheOracleNearTheEndsOfTheRanges) {
  std::mt19937_64 random(16);
  // Bodies start within 2^40 of the end. Each progression takes at most 39 steps of up to 2^31, so
  // some run past 2^56, but all stay far from the 64-bit limit.
  std::uniform_int_distribution<std::int64_t> near_top(kMeidEnd - (std::int64_t{1} << 40), kMeidEnd - 1);
  std::uniform_int_distribution<std::int64_t> step_size(k2To31 - 64, k2To31), count(1, 40), nudge(-3, 3);
  std::uniform_int_distribution<int> coin(0, 1);
  // The distribution gives only the magnitude; the coin adds the sign, and a step of 0 cannot
  // occur.
  const auto step = [&] { return coin(random) != 0 ? step_size(random) : -step_size(random); };
  int shared = 0;
  for (int i = 0; i < 20'000; ++i) {
    const Progression a = Meid(near_top(random), step(), count(random));
    // The remainder lies between 0 and a.count - 1, so this is a real body of a. The count is at
    // least 1, which keeps the division defined.
    const std::int64_t on_a = a.first + (count(random) % a.count) * a.step;
    const Progression b = Meid(on_a + nudge(random), step(), count(random));
    const auto expected = BruteForceFirstShared(a, b);
    ASSERT_EQ(FirstShared(a, b), expected) << Show(a) << " " << Show(b);
    if (expected) ++shared;
  }
  // A nudge of 0, one value in seven, starts b on a body of a and so guarantees a shared one:
  // about 2,857 of the 20,000 pairs before other meetings are counted.
  EXPECT_GT(shared, 2'000);
}

// Beyond the identifier space: steps of up to 2^40, whose common period no
// longer fits in 64 bits.
TEST(OverlapRandomTest, AgreesWithTheOracleForStepsBeyondTheSpace) {
  std::mt19937_64 random(40);
  // A start near 0 with a negative step gives bodies below 0, which the functions under test have
  // to handle like the rest.
  std::uniform_int_distribution<std::int64_t> first(0, std::int64_t{1} << 50), step_size(1, std::int64_t{1} << 40);
  std::uniform_int_distribution<std::int64_t> count(1, 30), nudge(-2, 2);
  std::uniform_int_distribution<int> coin(0, 1);
  const auto step = [&] { return coin(random) != 0 ? step_size(random) : -step_size(random); };
  int shared = 0;
  for (int i = 0; i < 20'000; ++i) {
    const Progression a = Imei(first(random), step(), count(random));
    const std::int64_t on_a = a.first + (count(random) % a.count) * a.step;
    // Half the pairs start exactly on a body of a, and a fifth of the others get a nudge of 0, so
    // about 12,000 are sure to share one. Steps this long seldom meet by chance.
    const Progression b = Imei(on_a + (coin(random) != 0 ? 0 : nudge(random)), step(), count(random));
    const auto expected = BruteForceFirstShared(a, b);
    ASSERT_EQ(FirstShared(a, b), expected) << Show(a) << " " << Show(b);
    if (expected) ++shared;
  }
  // Well below the number that the construction of b guarantees on average, so it fails only if
  // the draws stop producing overlaps.
  EXPECT_GT(shared, 5'000);
}

}  // namespace
}  // namespace corvane::ledger
