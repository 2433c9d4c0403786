// The sweep over free bodies against a brute-force model: random sets of
// progressions that share no body, in a small interval, every run length.
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <vector>

#include "free_runs.h"

namespace corvane::ledger {
namespace {

// The free runs of [low, high] among `taken`, by listing every body.
std::vector<FreeRun> Model(const std::set<std::int64_t>& taken, std::int64_t low, std::int64_t high) {
  // Each free body either lengthens the last run or opens a new one. With 1002 taken in 1000 to
  // 1004, the result is {1000, 2} and {1003, 2}.
  std::vector<FreeRun> runs;
  for (std::int64_t body = low; body <= high; ++body) {
    if (taken.count(body)) continue;
    // The last run ends just before this body, so the body belongs to it; after a taken body the
    // sum falls short and a new run starts.
    if (!runs.empty() && runs.back().start + runs.back().length == body) {
      ++runs.back().length;
    } else {
      runs.push_back({body, 1});
    }
  }
  return runs;
}

TEST(FreeRunsTest, MatchesTheModelForEveryLength) {
  // The fixed seed repeats the same 400 rounds on each run, so a round number in a failure can be
  // reproduced.
  std::mt19937_64 random(20261218);
  for (int round = 0; round < 400; ++round) {
    // Between 1 and 120 bodies; the interval of a single body is included.
    const std::int64_t low = 1000, high = 1000 + static_cast<std::int64_t>(random() % 120);
    std::set<std::int64_t> bodies;
    std::vector<Progression> taken;
    const int batches = static_cast<int>(random() % 8);
    for (int b = 0; b < batches; ++b) {
      // Some start before the interval or run past it.
      const std::int64_t first = 960 + static_cast<std::int64_t>(random() % 200);
      // From -4 to 4, so batches also count down. Step 0 would repeat one body, hence its count of
      // 1 below.
      const std::int64_t step = static_cast<std::int64_t>(random() % 9) - 4;
      const std::int64_t count = step == 0 ? 1 : 1 + static_cast<std::int64_t>(random() % 30);
      std::set<std::int64_t> mine;
      for (std::int64_t k = 0; k < count; ++k) mine.insert(first + k * step);
      bool clash = false;
      for (const std::int64_t body : mine) clash = clash || bodies.count(body);
      // The whole candidate is dropped when one body is taken already, which keeps the rule that
      // the progressions share no body.
      if (clash) continue;
      bodies.insert(mine.begin(), mine.end());
      taken.push_back({SerialMode::Imei, first, step, count});
    }
    const std::vector<FreeRun> model = Model(bodies, low, high);
    // Stays 0 when nothing is free, and LargestFreeRun has to answer the same.
    std::int64_t largest = 0;
    for (const FreeRun& run : model) largest = std::max(largest, run.length);
    EXPECT_EQ(LargestFreeRun(taken, low, high), largest) << "round " << round;
    // Goes one past the size of the interval, high - low + 1, where no run can be found.
    for (std::int64_t length = 1; length <= high - low + 2; ++length) {
      // The runs of at least `length`, in order, as Next gives them.
      FreeRuns runs(taken, low, high);
      std::vector<std::pair<std::int64_t, std::int64_t>> found, expected;
      while (const std::optional<FreeRun> run = runs.Next(length)) found.emplace_back(run->start, run->length);
      for (const FreeRun& run : model) {
        // A run is expected with its full length, not cut down to the length asked for.
        if (run.length >= length) expected.emplace_back(run.start, run.length);
      }
      ASSERT_EQ(found, expected) << "round " << round << ", length " << length;
    }
  }
}

TEST(FreeRunsTest, EdgesOfTheInterval) {
  // Fills the interval 10 to 20 used below, which holds 11 bodies.
  const Progression all{SerialMode::Imei, 10, 1, 11};  // 10..20
  struct Case {
    const char* what;
    std::vector<Progression> taken;
    std::int64_t length;
    std::optional<std::int64_t> start;
  } cases[] = {
      {"nothing taken: the whole interval", {}, 11, 10},
      {"longer than the interval", {}, 12, std::nullopt},
      {"everything taken", {all}, 1, std::nullopt},
      {"free only at the last body", {{SerialMode::Imei, 10, 1, 10}}, 1, 20},
      {"free only at the first body", {{SerialMode::Imei, 20, -1, 10}}, 1, 10},
      {"a gap of a sparse batch", {{SerialMode::Imei, 10, 5, 3}}, 4, 11},
      {"gaps too short", {{SerialMode::Imei, 10, 5, 3}}, 5, std::nullopt},
      {"interleaved batches leave nothing", {{SerialMode::Imei, 10, 2, 6}, {SerialMode::Imei, 11, 2, 5}}, 1,
       std::nullopt},
      {"a single body at the end", {{SerialMode::Imei, 20, 7, 1}}, 10, 10},
  };
  // In the sparse cases 10, 15 and 20 are taken, which leaves 11 to 14 and 16 to 19: length 4 fits
  // at 11, length 5 nowhere. In the last case the step of 7 has no effect, since a count of 1
  // takes just body 20 and leaves ten from 10 on.
  for (const Case& c : cases) {
    FreeRuns runs(c.taken, 10, 20);
    const std::optional<FreeRun> run = runs.Next(c.length);
    // An empty optional equals only another empty one, so finding a run where none is expected
    // fails too.
    EXPECT_EQ(run ? std::optional<std::int64_t>(run->start) : std::nullopt, c.start) << c.what;
  }
}

}  // namespace
}  // namespace corvane::ledger
