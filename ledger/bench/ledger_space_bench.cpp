// The exact overlap test and the bodies of a generate request, one call at
// a time: what checking a batch against each candidate that the hull search
// finds costs.
//
//   build/native/ledger/bench/ledger_space_bench --benchmark_repetitions=3
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "identifier_space.h"
#include "progression.h"

namespace {

using corvane::SerialMode;
using corvane::ledger::Progression;

// Pairs of MEID progressions with steps up to ±2^31 (Arg 31) or ±2^7 (Arg
// 7), the second starting near a body of the first, so that the hulls
// overlap and the Chinese remainder theorem decides.
std::vector<std::pair<Progression, Progression>> Pairs(int step_bits) {
  std::mt19937_64 random(7);
  std::uniform_int_distribution<std::int64_t> first(std::int64_t{1} << 40, std::int64_t{1} << 55);
  std::uniform_int_distribution<std::int64_t> step(-(std::int64_t{1} << step_bits), std::int64_t{1} << step_bits);
  std::uniform_int_distribution<std::int64_t> count(2, 100000), nudge(-1000, 1000);
  std::vector<std::pair<Progression, Progression>> pairs;
  for (int i = 0; i < 4096; ++i) {
    const Progression a{SerialMode::Meid, first(random), step(random) | 1, count(random)};
    const Progression b{SerialMode::Meid, a.first + nudge(random), step(random) | 1, count(random)};
    pairs.emplace_back(a, b);
  }
  return pairs;
}

void BM_FirstShared(benchmark::State& state) {
  const auto pairs = Pairs(static_cast<int>(state.range(0)));
  std::size_t i = 0;
  for (auto _ : state) {
    const auto& [a, b] = pairs[i++ % pairs.size()];
    benchmark::DoNotOptimize(corvane::ledger::FirstShared(a, b));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FirstShared)->Arg(7)->Arg(31);

void BM_BodiesOf(benchmark::State& state) {
  const corvane::ledger::GenerateBatch request{"A0000000002329", SerialMode::Meid, -2, 1, 1000000, true};
  for (auto _ : state) benchmark::DoNotOptimize(corvane::ledger::BodiesOf(request));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BodiesOf);

}  // namespace

BENCHMARK_MAIN();
