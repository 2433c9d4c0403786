// The store where batches cross prefixes, on both databases: two stations
// that record meeting batches at once, whose batches run from one TAC or
// manufacturer code into the next, and batches of the widest hulls that
// the candidate search must reach.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "database.h"
#include "identifier_space.h"
#include "store.h"
#include "store_test_support.h"

namespace corvane::ledger {
namespace {

constexpr SerialMode kImei = SerialMode::Imei;
constexpr SerialMode kMeid = SerialMode::Meid;
constexpr std::int64_t kPerTac = 1'000'000;
constexpr std::int64_t kPerCode = std::int64_t{1} << 24;
constexpr std::int64_t kTop = (std::int64_t{1} << 56) - 1;  // FFFFFFFFFFFFFF

class CrossingTest : public testing::TestWithParam<Dialect> {
 protected:
  void SetUp() override {
    if (GetParam() == Dialect::Sqlite) {
      location_ = FreshSqlitePath("crossing-" + std::to_string(++count_));
    } else {
      const auto server = ServerEnvironment();
      ASSERT_TRUE(server.count("URI")) << "the PostgreSQL fixture's server.env is missing";
      setenv("PGPASSFILE", server.at("PGPASSFILE").c_str(), 1);
      location_ = server.at("URI");
      OpenPostgres(location_)->Execute("DROP TABLE IF EXISTS batch_events, batches, ledger_schema", {});
    }
    OpenStore(location_, true)->Init();
  }
  void TearDown() override {
    if (GetParam() == Dialect::Sqlite) RemoveSqlite(location_);
  }

  static Batch BatchOf(const Progression& bodies, const std::string& station) {
    Batch batch;
    batch.bodies = bodies;
    batch.start = BodyText(bodies.kind, bodies.first);
    batch.station = station;
    batch.operator_name = "ann";
    batch.time_utc = "2026-12-17T08:00:00Z";
    batch.version = "1.0.0";
    batch.output = station + ".txt";
    batch.status = Status::Issued;
    return batch;
  }

  std::string location_;
  static inline int count_ = 0;
};

// What one station's Record gave: the outcome, or the LedgerError's text.
struct Attempt {
  Outcome outcome;
  std::string error;
};

Attempt RecordOne(Store& store, const Batch& batch) {
  Attempt attempt;
  try {
    attempt.outcome = store.Record({&batch, 1}, true).at(0);
  } catch (const LedgerError& e) {
    attempt.error = e.what();
  }
  return attempt;
}

// Two batches that share bodies under a prefix where at least one of them
// does not start: locking that covers only some of a batch's prefixes lets
// both stations check, find nothing, and record.
struct Race {
  const char* what;
  Progression a;
  Progression b;
};

// Prefixes far apart, so that the rounds of a race meet nothing of the others.
Progression Shifted(Progression p, std::int64_t prefixes) {
  p.first += prefixes * (p.kind == kImei ? kPerTac : kPerCode);
  return p;
}

constexpr std::int64_t kTac = 35145805;
constexpr std::int64_t kCode = 0xA0000000;
const Race kRaces[] = {
    {"a runs from TAC T into T+1, b lies in T+1",
     {kImei, kTac * kPerTac + 999'990, 1, 20},
     {kImei, (kTac + 1) * kPerTac + 5, 1, 10}},
    {"a runs from TAC T into T+1, b lies in T",
     {kImei, kTac * kPerTac + 999'990, 1, 20},
     {kImei, kTac * kPerTac + 999'995, 1, 3}},
    {"a strides over four TACs, b lies in its last",
     {kImei, kTac * kPerTac + 999'000, 7'001, 300},
     {kImei, (kTac + 3) * kPerTac + 1'285, 1, 3}},
    {"a goes down from code C+1 into C, b lies in C",
     {kMeid, (kCode + 1) * kPerCode + 4, -3, 10},
     {kMeid, (kCode + 1) * kPerCode - 8, 2, 4}},
    {"a spans 100 TACs (the kind's lock), b lies in one in their middle",
     {kImei, kTac * kPerTac, 999'983, 101},
     {kImei, kTac * kPerTac + 50 * 999'983, 1, 1}},
    {"a spans 101 codes going down, b lies in its lowest",
     {kMeid, (kCode + 100) * kPerCode + 7, -kPerCode, 101},
     {kMeid, kCode * kPerCode, 1, 20}},
};

// Two stations, each on its own connection, record meeting batches at the
// same moment: exactly one is recorded and the other is refused, naming
// it. On PostgreSQL another session holds the table against inserts until
// both stations wait for a lock: with sound locking one waits for the
// other's prefix lock, with locking that misses a prefix both have checked
// and wait to insert, and both would be recorded. SQLite takes its one
// write lock for the whole transaction; there the race is run many times.
TEST_P(CrossingTest, TwoStationsAcrossPrefixesNeverBothRecord) {
  const bool postgres = GetParam() == Dialect::Postgres;
  const int rounds = postgres ? 3 : 30;
  const auto station_a = OpenStore(location_);
  const auto station_b = OpenStore(location_);
  std::unique_ptr<Database> holder, watcher;
  if (postgres) {
    holder = OpenPostgres(location_);
    watcher = OpenPostgres(location_);
  }
  std::int64_t recorded = 0;
  std::int64_t place = 0;
  for (const Race& race : kRaces) {
    ASSERT_TRUE(FirstShared(race.a, race.b)) << race.what;
    for (int round = 0; round < rounds; ++round) {
      const std::string what = std::string(race.what) + ", round " + std::to_string(round);
      const std::int64_t prefixes = 200 * ++place;
      const Batch a = BatchOf(Shifted(race.a, prefixes), "a");
      const Batch b = BatchOf(Shifted(race.b, prefixes), "b");
      if (postgres) {
        holder->Execute("BEGIN", {});
        holder->Execute("LOCK TABLE batches IN EXCLUSIVE MODE", {});
      }
      std::atomic<int> ready{0};
      Attempt got_a, got_b;
      const auto station = [&ready](Store& store, const Batch& batch, Attempt& got) {
        for (++ready; ready < 2;) std::this_thread::yield();
        got = RecordOne(store, batch);
      };
      std::thread thread_a(station, std::ref(*station_a), std::cref(a), std::ref(got_a));
      std::thread thread_b(station, std::ref(*station_b), std::cref(b), std::ref(got_b));
      if (postgres) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (watcher->Query("SELECT count(*) FROM pg_locks WHERE NOT granted", {}).at(0).at(0) != "2" &&
               std::chrono::steady_clock::now() < deadline) {
          std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        holder->Execute("COMMIT", {});
      }
      thread_a.join();
      thread_b.join();
      ASSERT_EQ(got_a.error, "") << what;
      ASSERT_EQ(got_b.error, "") << what;
      const Attempt& winner = got_a.outcome.conflict ? got_b : got_a;
      const Attempt& loser = got_a.outcome.conflict ? got_a : got_b;
      EXPECT_FALSE(winner.outcome.conflict) << what << ": both refused";
      EXPECT_NE(winner.outcome.id, 0) << what;
      ASSERT_TRUE(loser.outcome.conflict) << what << ": both recorded";
      EXPECT_EQ(loser.outcome.conflict->other.id, winner.outcome.id) << what;
      EXPECT_EQ(loser.outcome.conflict->shared, *FirstShared(a.bodies, b.bodies)) << what;
      ++recorded;
    }
  }
  EXPECT_EQ(static_cast<std::int64_t>(OpenStore(location_)->List({}).size()), recorded);
}

// The widest hull of each kind, and a hull one short of a level's edge:
// bodies far from the hull's low end are found only when the search covers
// the batch's level and reaches back exactly 2^level - 1 from the probe.
struct Wide {
  const char* what;
  Progression batch;
  int level;          // the batch's hull level
  Progression probe;
  std::int64_t shared;  // -1: none
};

constexpr std::int64_t kImeiTop = 99'999'999'999'999;
const Wide kWide[] = {
    {"IMEI: every body of the space", {kImei, 0, 1, kImeiTop + 1}, 47, {kImei, kImeiTop, -1, 3}, kImeiTop - 2},
    {"IMEI: three bodies 5*10^13 apart", {kImei, 1, 49'999'999'999'999, 3}, 47,
     {kImei, kImeiTop - 5, 1, 10}, kImeiTop},
    {"IMEI: between those three", {kImei, 1, 49'999'999'999'999, 3}, 47,
     {kImei, 50'000'000'000'001, 1, 1000}, -1},
    {"IMEI: a hull 2^46 - 1 wide, at its top", {kImei, 7, (std::int64_t{1} << 46) - 1, 2}, 46,
     {kImei, (std::int64_t{1} << 46) + 6, 1, 1}, (std::int64_t{1} << 46) + 6},
    {"IMEI: the odd bodies of the space against the even ones", {kImei, 0, 2, 50'000'000'000'000}, 47,
     {kImei, 1, 2, 50'000'000'000'000}, -1},
    {"MEID: every body of the space", {kMeid, 0, 1, kTop + 1}, 56, {kMeid, kTop, 1, 1}, kTop},
    {"MEID: the lowest and highest body, a hull 2^56 - 1 wide", {kMeid, 0, kTop, 2}, 56,
     {kMeid, kTop - 3, 1, 4}, kTop},
    {"MEID: two bodies 2^55 apart, going down", {kMeid, kTop, -(std::int64_t{1} << 55), 2}, 56,
     {kMeid, (std::int64_t{1} << 55) - 3, 1, 3}, (std::int64_t{1} << 55) - 1},
    {"MEID: a step of 2^24 + 1 over every code", {kMeid, 5, kPerCode + 1, (kTop - 5) / (kPerCode + 1) + 1}, 56,
     {kMeid, kTop - 2 * kPerCode, 1, kPerCode}, 5 + ((kTop - 2 * kPerCode - 5) / (kPerCode + 1) + 1) * (kPerCode + 1)},
    {"MEID: a hull 2^55 - 1 wide, at its top", {kMeid, 9, (std::int64_t{1} << 55) - 1, 2}, 55,
     {kMeid, (std::int64_t{1} << 55) + 8, -1, 2}, (std::int64_t{1} << 55) + 8},
};

TEST_P(CrossingTest, WidestHullsFoundFarFromTheirLowEnd) {
  const auto store = OpenStore(location_);
  for (const Wide& c : kWide) {
    const Hull hull = HullOf(c.batch);
    ASSERT_EQ(HullLevel(hull.low, hull.high), c.level) << c.what;
    ASSERT_LT(hull.high, SpaceSize(c.batch.kind)) << c.what;
    Batch wide = BatchOf(c.batch, "wide");
    const Outcome recorded = store->Record({&wide, 1}, true).at(0);
    ASSERT_FALSE(recorded.conflict) << c.what;
    const std::optional<Conflict> conflict = store->FindConflict(c.probe);
    EXPECT_EQ(conflict ? conflict->shared : -1, c.shared) << c.what;
    // Recording decides as the dry run does.
    Batch probe = BatchOf(c.probe, "probe");
    const Outcome outcome = store->Record({&probe, 1}, true).at(0);
    EXPECT_EQ(outcome.conflict.has_value(), c.shared >= 0) << c.what;
    if (outcome.conflict) {
      EXPECT_EQ(outcome.conflict->other.id, recorded.id) << c.what;
    } else {
      EXPECT_TRUE(store->ChangeStatus(outcome.id, Status::Issued, Status::Voided, {}, "test")) << c.what;
    }
    EXPECT_TRUE(store->ChangeStatus(recorded.id, Status::Issued, Status::Voided, {}, "test")) << c.what;
  }
}

INSTANTIATE_TEST_SUITE_P(BothDatabases, CrossingTest, testing::Values(Dialect::Sqlite, Dialect::Postgres),
                         [](const testing::TestParamInfo<Dialect>& info) {
                           return info.param == Dialect::Sqlite ? "Sqlite" : "Postgres";
                         });

}  // namespace
}  // namespace corvane::ledger
