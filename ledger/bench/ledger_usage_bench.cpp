// `ledger next` and `ledger usage` with many batches under one TAC, by
// hand (not part of CTest):
//
//   ledger_usage_bench LEDGER [BATCHES] [RUNS]
//
// fills LEDGER (a new SQLite file or an empty postgresql:// database) with
// BATCHES issued batches (default 100,000) under the TAC 35000000: batch i
// takes 4 bodies of the 8 from 8 * i on, every fifth one the even bodies of
// the 8 (step 2), so that no run of 5 free bodies is left before the last
// batch. Then times, RUNS times each (default 20) on a new connection as
// the command opens one: the first free run of 5 bodies under the TAC
// (NextFreeStart, what `ledger next --count 5` answers), the usage of that
// TAC (`ledger usage --prefix`), and of the whole ledger (`ledger usage`).
// Prints the median and the slowest run of each, and the answers.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "identifier_space.h"
#include "store.h"
#include "usage.h"

using namespace corvane::ledger;
using Clock = std::chrono::steady_clock;

namespace {

constexpr std::int64_t kTac = 35'000'000;

Batch Filled(std::int64_t i) {
  Batch batch;
  const std::int64_t first = kTac * 1'000'000 + 8 * i;
  batch.bodies = i % 5 == 0 ? Progression{corvane::SerialMode::Imei, first, 2, 4}
                            : Progression{corvane::SerialMode::Imei, first, 1, 4};
  batch.start = BodyText(corvane::SerialMode::Imei, first);
  batch.copies = 1;
  batch.station = "bench-station";
  batch.operator_name = "bench";
  batch.time_utc = "2026-12-18T08:00:00Z";
  batch.version = "1.0.0";
  batch.output = "/srv/lists/batch.txt";
  batch.sha256 = std::string(64, 'a');
  batch.status = i % 97 == 0 ? Status::Reserved : Status::Issued;
  return batch;
}

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// The median and the slowest of `runs` runs of `body`.
void Time(const char* what, int runs, const std::function<std::string()>& body) {
  std::vector<double> times;
  std::string answer;
  for (int run = 0; run < runs; ++run) {
    const auto start = Clock::now();
    answer = body();
    times.push_back(Ms(Clock::now() - start));
  }
  std::sort(times.begin(), times.end());
  std::printf("%-28s median %7.2f ms, slowest %7.2f ms: %s\n", what, times[times.size() / 2], times.back(),
              answer.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: ledger_usage_bench LEDGER [BATCHES] [RUNS]\n");
    return 2;
  }
  const std::string location = argv[1];
  const std::int64_t batches = argc > 2 ? std::atoll(argv[2]) : 100'000;
  const int runs = argc > 3 ? std::atoi(argv[3]) : 20;
  try {
    {
      auto store = OpenStore(location, true);
      store->Init();
      const auto fill_start = Clock::now();
      constexpr std::int64_t kPerTransaction = 10'000;
      for (std::int64_t from = 0; from < batches; from += kPerTransaction) {
        std::vector<Batch> chunk;
        for (std::int64_t i = from; i < std::min(batches, from + kPerTransaction); ++i) chunk.push_back(Filled(i));
        store->Record(chunk, true);
      }
      std::printf("ledger: %s\nfill: %lld batches under TAC %lld in %.0f ms\n", store->Where().c_str(),
                  static_cast<long long>(batches), static_cast<long long>(kTac), Ms(Clock::now() - fill_start));
    }
    Time("next --count 5", runs, [&] {
      auto store = OpenStore(location);
      const auto start = NextFreeStart(*store, corvane::SerialMode::Imei, kTac, 5);
      return start ? BodyText(corvane::SerialMode::Imei, *start) : std::string("none");
    });
    const auto describe = [](const std::vector<PrefixUsage>& usages) {
      std::string text = std::to_string(usages.size()) + " prefixes";
      for (const PrefixUsage& u : usages) {
        text += "; " + PrefixText(u.kind, u.prefix) + ": issued " + std::to_string(u.issued) + ", reserved " +
                std::to_string(u.reserved) + ", largest free run " + std::to_string(u.largest_free_run) + ", " +
                u.UsedPercentText();
      }
      return text;
    };
    Time("usage --prefix 35000000", runs, [&] {
      auto store = OpenStore(location);
      return describe(UsageOf(*store, {corvane::SerialMode::Imei, kTac}));
    });
    Time("usage (every prefix)", runs, [&] {
      auto store = OpenStore(location);
      return describe(UsageOf(*store));
    });
  } catch (const std::exception& error) {
    std::fprintf(stderr, "ledger_usage_bench: %s\n", error.what());
    return 2;
  }
  return 0;
}
