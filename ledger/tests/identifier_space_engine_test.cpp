// The bodies of a generate request against the engine itself: the
// identifiers that BuildSequence writes for random requests near the ends
// of the space, the prefixes and the digit counts, read back one by one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "characters.h"
#include "identifier_space.h"
#include "sequence.h"

namespace corvane::ledger {
namespace {

// A body near one of the places where the rules change.
std::int64_t DrawFirst(SerialMode kind, std::mt19937_64& random) {
  const std::int64_t space = SpaceSize(kind), per = BodiesPerPrefix(kind);
  std::uniform_int_distribution<std::int64_t> near(-300, 300);
  std::int64_t place = 0;
  switch (std::uniform_int_distribution<int>(0, 4)(random)) {
    case 0:
      place = std::uniform_int_distribution<std::int64_t>(0, space - 1)(random);
      break;
    case 1:
      place = 0;
      break;
    case 2:
      place = space;
      break;
    case 3:
      place = std::uniform_int_distribution<std::int64_t>(0, space / per)(random) * per;
      break;
    default: {  // a power of the radix: where a MEID body counting down loses a digit
      place = 1;
      for (int k = std::uniform_int_distribution<int>(1, 13)(random); k > 0; --k) place *= RadixOf(kind);
    }
  }
  return std::clamp<std::int64_t>(place + near(random), 0, space - 1);
}

std::int32_t DrawStep(std::mt19937_64& random) {
  std::int64_t step = 0;
  switch (std::uniform_int_distribution<int>(0, 3)(random)) {
    case 0:
      step = std::uniform_int_distribution<std::int64_t>(-40, 40)(random);
      break;
    case 1:
      step = std::uniform_int_distribution<std::int64_t>(-300, 300)(random) * 16;
      break;
    case 2:
      step = std::uniform_int_distribution<std::int64_t>(-(std::int64_t{1} << 31), (std::int64_t{1} << 31) - 1)(random);
      break;
    default:
      step = std::uniform_int_distribution<int>(0, 1)(random) != 0 ? INT32_MAX - std::uniform_int_distribution<int>(0, 5)(random)
                                                                    : INT32_MIN + std::uniform_int_distribution<int>(0, 5)(random);
  }
  return static_cast<std::int32_t>(step);
}

// The body of an identifier that generate wrote: without its check
// character, which only bodies of 14 characters or more have.
std::string BodyOfEntry(const std::string& entry) {
  return entry.size() >= kBodyLength + 1 ? entry.substr(0, entry.size() - 1) : entry;
}

TEST(BatchEngineTest, AgreesWithTheIdentifiersThatGenerateWrites) {
  std::mt19937_64 random(25);
  int refused_outside = 0, refused_crossing = 0, accepted = 0;
  for (int round = 0; round < 20'000; ++round) {
    const SerialMode kind = std::uniform_int_distribution<int>(0, 1)(random) != 0 ? SerialMode::Meid : SerialMode::Imei;
    std::string start = BodyText(kind, DrawFirst(kind, random));
    if (std::uniform_int_distribution<int>(0, 3)(random) == 0) {
      std::transform(start.begin(), start.end(), start.begin(), [](char c) { return c >= 'A' ? c + 32 : c; });
    }
    const std::int32_t step = DrawStep(random);
    const std::int32_t copies = std::uniform_int_distribution<std::int32_t>(0, 3)(random);
    const std::int32_t count = std::uniform_int_distribution<std::int32_t>(-1, 40)(random);
    const bool cross_prefix = std::uniform_int_distribution<int>(0, 1)(random) != 0;
    const GenerateBatch request{start, kind, step, copies, count, cross_prefix};
    const BatchBodies result = BodiesOf(request);
    const std::string shown = start + " step " + std::to_string(step) + " copies " + std::to_string(copies) +
                              " count " + std::to_string(count) + (cross_prefix ? " across" : "");

    // The distinct bodies as generate writes them, up to the first one
    // that is not a body of the kind or that runs against the step (a wrap).
    const std::vector<std::string> entries = BuildSequence(start, kind, step, copies, count);
    const std::size_t c = static_cast<std::size_t>(std::max(copies, 1));
    std::vector<std::int64_t> values;
    std::string outside;
    std::size_t outside_entry = 0;
    for (std::size_t e = 0; e < entries.size(); e += c) {
      const std::string body = BodyOfEntry(entries[e]);
      const auto value = body.size() == kBodyLength ? BodyValue(kind, body) : std::nullopt;
      const bool against_step = value && !values.empty() && (step > 0 ? *value <= values.back() : *value >= values.back());
      if (!value || (step != 0 && against_step)) {
        outside = body;
        outside_entry = e + 1;
        break;
      }
      values.push_back(*value);
    }

    if (!outside.empty()) {
      const std::string expected = ": identifier " + std::to_string(outside_entry) + " would be " + outside;
      ASSERT_FALSE(result.bodies) << shown;
      ASSERT_TRUE(result.refusal.ends_with(expected)) << shown << ": " << result.refusal << " / " << expected;
      ++refused_outside;
      continue;
    }
    if (values.empty()) {
      ASSERT_FALSE(result.bodies) << shown;
      ASSERT_EQ(result.refusal, "") << shown;
      continue;
    }
    const auto other_prefix = std::find_if(values.begin(), values.end(), [&](std::int64_t v) {
      return PrefixOf(kind, v) != PrefixOf(kind, values.front());
    });
    if (other_prefix != values.end() && !cross_prefix) {
      ASSERT_FALSE(result.bodies) << shown;
      ASSERT_TRUE(result.refusal.ends_with(" at " + BodyText(kind, *other_prefix) + "; give --cross-prefix to allow it"))
          << shown << ": " << result.refusal;
      ++refused_crossing;
      continue;
    }
    ASSERT_EQ(result.refusal, "") << shown;
    ASSERT_TRUE(result.bodies) << shown;
    const Progression& p = *result.bodies;
    EXPECT_EQ(p.kind, kind);
    const bool single = std::all_of(values.begin(), values.end(), [&](std::int64_t v) { return v == values.front(); });
    ASSERT_EQ(p.count, single ? 1 : static_cast<std::int64_t>(values.size())) << shown;
    if (single) {
      ASSERT_EQ(p.step, 0) << shown;
    }
    for (std::size_t i = 0; i < values.size(); ++i) {
      ASSERT_EQ(values[i], p.first + static_cast<std::int64_t>(single ? 0 : i) * p.step) << shown << " body " << i;
    }
    ++accepted;
  }
  // Each answer comes up often enough to count.
  EXPECT_GT(refused_outside, 1000);
  EXPECT_GT(refused_crossing, 1000);
  EXPECT_GT(accepted, 1000);
}

}  // namespace
}  // namespace corvane::ledger
