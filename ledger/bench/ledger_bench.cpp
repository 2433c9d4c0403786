// The ledger's check and reservation with many batches recorded, by hand
// (not part of CTest):
//
//   ledger_bench LEDGER [BATCHES] [PROBES]
//
// fills LEDGER (a new SQLite file or an empty postgresql:// database) with
// BATCHES issued batches (default 100,000) of 1,000 bodies each, spread over
// the TACs 35000000 onwards with every third one interleaved (step 2), then
// times PROBES (default 1,000) check-and-reserve transactions of new
// batches, each a generate's reservation (Record of one reserved batch), a
// tenth of them refused. Prints the fill time, the mean, median and 99th
// percentile of a reservation, and the ledger's size.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "database.h"
#include "location.h"
#include "store.h"

using namespace corvane::ledger;
using Clock = std::chrono::steady_clock;

namespace {

Batch MakeBatch(std::int64_t first, std::int64_t step, std::int64_t count, Status status) {
  Batch batch;
  batch.bodies = {corvane::SerialMode::Imei, first, step, count};
  batch.start = std::to_string(first);
  batch.station = "bench-station";
  batch.operator_name = "bench";
  batch.time_utc = "2026-12-17T08:00:00Z";
  batch.version = "1.0.0";
  batch.output = "/srv/lists/batch.txt";
  batch.sha256 = std::string(64, 'a');
  batch.status = status;
  return batch;
}

// Batch i: 1,000 bodies in slot i of 2,000 bodies (500 slots a TAC); in
// every third slot two interleaved batches would fit, this one takes the
// even bodies.
Batch Filled(std::int64_t i) {
  const std::int64_t base = 35'000'000'000'000 + (i / 500) * 1'000'000 + (i % 500) * 2'000;
  return i % 3 == 0 ? MakeBatch(base, 2, 1'000, Status::Issued) : MakeBatch(base, 1, 1'000, Status::Issued);
}

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: ledger_bench LEDGER [BATCHES] [PROBES]\n");
    return 2;
  }
  const std::string location = argv[1];
  const std::int64_t batches = argc > 2 ? std::atoll(argv[2]) : 100'000;
  const int probes = argc > 3 ? std::atoi(argv[3]) : 1'000;
  try {
    auto store = OpenStore(location, true);
    store->Init();
    const auto fill_start = Clock::now();
    constexpr std::int64_t kPerTransaction = 10'000;
    for (std::int64_t from = 0; from < batches; from += kPerTransaction) {
      std::vector<Batch> chunk;
      for (std::int64_t i = from; i < std::min(batches, from + kPerTransaction); ++i) chunk.push_back(Filled(i));
      store->Record(chunk, true);
    }
    const double fill_ms = Ms(Clock::now() - fill_start);

    // New batches: the odd bodies of slots whose batch took the even ones
    // (accepted), or 10 bodies across a recorded batch's end (refused).
    std::vector<double> times;
    int refused = 0;
    for (int p = 0; p < probes; ++p) {
      const std::int64_t slot = (static_cast<std::int64_t>(p) * 7919 % (batches / 3)) * 3;
      Batch probe = Filled(slot);
      probe.status = Status::Reserved;
      if (p % 10 == 9) {
        probe.bodies = {corvane::SerialMode::Imei, Filled(slot + 1).bodies.first - 5, 1, 10};
      } else {
        probe.bodies.first += 1;
      }
      const auto start = Clock::now();
      const Outcome outcome = store->Record({&probe, 1}, true).at(0);
      times.push_back(Ms(Clock::now() - start));
      refused += outcome.conflict ? 1 : 0;
    }
    std::sort(times.begin(), times.end());
    double sum = 0;
    for (const double t : times) sum += t;
    std::printf("ledger: %s\n", store->Where().c_str());
    std::printf("fill: %lld batches in %.0f ms\n", static_cast<long long>(batches), fill_ms);
    std::printf("check and reserve: %d transactions (%d refused), mean %.3f ms, median %.3f ms, p99 %.3f ms\n",
                probes, refused, sum / probes, times[times.size() / 2], times[times.size() * 99 / 100]);
    if (IsServerLocation(location)) {
      auto database = OpenPostgres(location);
      const auto rows = database->Query("SELECT pg_total_relation_size('batches'), pg_database_size(current_database())", {});
      std::printf("size: table batches with its indexes %s bytes, database %s bytes\n", rows[0][0].c_str(),
                  rows[0][1].c_str());
    } else {
      store.reset();
      std::printf("size: %lld bytes\n", static_cast<long long>(std::filesystem::file_size(location)));
    }
  } catch (const std::exception& error) {
    std::fprintf(stderr, "ledger_bench: %s\n", error.what());
    return 2;
  }
  return 0;
}
