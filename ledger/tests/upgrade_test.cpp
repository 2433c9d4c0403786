// A ledger of schema version 1, as the release before the history wrote
// it (its statements kept here as they were), upgraded in place by init on
// both databases: every batch kept, one event each made from its record,
// and the same batches refused afterwards.
#include <gtest/gtest.h>

#include "database.h"
#include "events.h"
#include "identifier_space.h"
#include "store.h"
#include "test_ledgers.h"

namespace corvane::ledger {
namespace {

using testing_ledgers::EmptyLedger;
using testing_ledgers::OpenDatabase;

// The statements run one at a time in array order, so the table comes before its indexes. No
// column holds the columns, the entries or the writing process, which is why the checks after the
// upgrade expect blank or derived values there.
constexpr const char* kSqliteV1[] = {
    R"(CREATE TABLE IF NOT EXISTS ledger_schema (version INTEGER NOT NULL))",
    R"(CREATE TABLE IF NOT EXISTS batches (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  kind TEXT NOT NULL CHECK (kind IN ('IMEI', 'MEID')),
  start_body TEXT NOT NULL, first_body INTEGER NOT NULL, step INTEGER NOT NULL,
  body_count INTEGER NOT NULL CHECK (body_count >= 1), copies INTEGER NOT NULL, last_body INTEGER NOT NULL,
  hull_low INTEGER NOT NULL, hull_high INTEGER NOT NULL, hull_level INTEGER NOT NULL,
  station TEXT NOT NULL, operator TEXT NOT NULL, recorded_utc TEXT NOT NULL, version TEXT NOT NULL,
  output TEXT NOT NULL, sha256 TEXT NOT NULL DEFAULT '',
  status TEXT NOT NULL CHECK (status IN ('reserved', 'issued', 'voided')),
  void_reason TEXT NOT NULL DEFAULT ''))",
    R"(CREATE INDEX IF NOT EXISTS batches_hull ON batches (kind, hull_level, hull_low))",
    R"(CREATE INDEX IF NOT EXISTS batches_recorded ON batches (recorded_utc))",
};

// The extension comes first because the gist index pairs the text column kind with a range, and
// btree_gist supplies the text half. hull is generated with both ends included, so low 5 and high
// 9 cover 5 through 9. An insert must not name it, which lets one INSERT serve both databases.
constexpr const char* kPostgresV1[] = {
    R"(CREATE EXTENSION IF NOT EXISTS btree_gist)",
    R"(CREATE TABLE IF NOT EXISTS ledger_schema (version integer NOT NULL))",
    R"(CREATE TABLE IF NOT EXISTS batches (
  id bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
  kind text NOT NULL CHECK (kind IN ('IMEI', 'MEID')),
  start_body text NOT NULL, first_body bigint NOT NULL, step bigint NOT NULL,
  body_count bigint NOT NULL CHECK (body_count >= 1), copies bigint NOT NULL, last_body bigint NOT NULL,
  hull_low bigint NOT NULL, hull_high bigint NOT NULL, hull_level integer NOT NULL,
  hull int8range GENERATED ALWAYS AS (int8range(hull_low, hull_high, '[]')) STORED,
  station text NOT NULL, operator text NOT NULL, recorded_utc text NOT NULL, version text NOT NULL,
  output text NOT NULL, sha256 text NOT NULL DEFAULT '',
  status text NOT NULL CHECK (status IN ('reserved', 'issued', 'voided')),
  void_reason text NOT NULL DEFAULT ''))",
    R"(CREATE INDEX IF NOT EXISTS batches_hull ON batches USING gist (kind, hull))",
    R"(CREATE INDEX IF NOT EXISTS batches_recorded ON batches (recorded_utc))",
};

// Version 1's recording of a batch.
constexpr const char* kInsertV1 =
    "INSERT INTO batches (kind, start_body, first_body, step, body_count, copies, last_body, hull_low, "
    "hull_high, hull_level, station, operator, recorded_utc, version, output, sha256, status, void_reason) "
    "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17, ?18)";

struct OldBatch {
  const char* kind;
  std::int64_t first, step, count, copies;
  const char* station;
  const char* time;
  const char* sha256;
  const char* status;
  const char* reason;
};

// The rows cover each status, both kinds, a descending step and a second copy. Their bodies must
// stay disjoint, so that a replayed batch can collide only with its own record: the second row
// runs down from ...199 by 2 for 50 bodies to ...101, between the first (...000 to ...099) and the
// third (...300 to ...309).
constexpr OldBatch kOld[] = {
    {"IMEI", 35145805000000, 1, 100, 1, "line-1", "2026-12-01T08:00:00Z", "aa11", "issued", ""},
    {"IMEI", 35145805000199, -2, 50, 2, "line-2", "2026-12-02T08:00:00Z", "", "reserved", ""},
    {"IMEI", 35145805000300, 1, 10, 1, "line-1", "2026-12-03T08:00:00Z", "bb22", "voided", "labels lost"},
    {"MEID", 0xA0000000000010, 3, 5, 1, "\xe5\xb7\xa5\xe4\xbd\x8d 3", "2026-12-04T08:00:00Z", "cc33", "issued", ""},
};

class UpgradeTest : public testing::TestWithParam<Dialect> {};

// Writes a version 1 ledger by hand, then takes it through refusal, upgrade, reading back, replay
// and a second init. The steps share one ledger and depend on their order: the last count includes
// a batch that the replay loop adds.
TEST_P(UpgradeTest, InitUpgradesAVersionOneLedgerKeepingEveryBatch) {
  const std::string location = EmptyLedger(GetParam(), "upgrade");
  ASSERT_FALSE(location.empty()) << "the PostgreSQL fixture's server.env is missing";
  {
    // The inner block destroys this Database before the store opens the same ledger.
    auto database = OpenDatabase(GetParam(), location);
    if (GetParam() == Dialect::Sqlite) {
      for (const char* sql : kSqliteV1) database->Execute(sql, {});
    } else {
      for (const char* sql : kPostgresV1) database->Execute(sql, {});
    }
    database->Execute("INSERT INTO ledger_schema (version) VALUES (1)", {});
    for (const OldBatch& old : kOld) {
      const Progression p{*KindFromName(old.kind), old.first, old.step, old.count};
      const Hull hull = HullOf(p);
      // Position is the binding: the nth value fills ?n of kInsertV1, so a column moved or added
      // there must move here too.
      const Value values[] = {std::string(old.kind), BodyText(p.kind, old.first), old.first, old.step, old.count,
                              old.copies, LastOf(p), hull.low, hull.high,
                              std::int64_t{HullLevel(hull.low, hull.high)}, std::string(old.station),
                              std::string("ann"), std::string(old.time), std::string("1.0.0"),
                              std::string("out.txt"), std::string(old.sha256), std::string(old.status),
                              std::string(old.reason)};
      database->Execute(kInsertV1, values);
    }
  }
  // Every command but init asks for the upgrade.
  try {
    OpenStore(location);
    ADD_FAILURE() << "a version 1 ledger opened without its upgrade";
  } catch (const LedgerError& e) {
    EXPECT_NE(std::string(e.what()).find("has schema version 1: run 'corvane ledger init'"), std::string::npos)
        << e.what();
  }
  // The result is the version found, not the one left behind: 1 here, and kSchemaVersion on the
  // second run below.
  EXPECT_EQ(OpenStore(location, true)->Init(), 1);
  const auto store = OpenStore(location);
  EXPECT_EQ(store->SchemaVersion(), kSchemaVersion);
  const std::vector<Batch> batches = store->List({});
  const std::vector<Event> events = store->Events({});
  // Both sizes are asserted, not merely expected, because the loop indexes kOld and events by the
  // position in batches.
  ASSERT_EQ(batches.size(), std::size(kOld));
  ASSERT_EQ(events.size(), std::size(kOld));
  for (std::size_t i = 0; i < batches.size(); ++i) {
    const OldBatch& old = kOld[i];
    const Batch& b = batches[i];
    // Ids count from 1 because the table was new and the rows went in singly, in kOld's order.
    EXPECT_EQ(b.id, static_cast<std::int64_t>(i + 1));
    EXPECT_EQ(b.bodies.first, old.first);
    EXPECT_EQ(b.bodies.step, old.step);
    EXPECT_EQ(b.bodies.count, old.count);
    EXPECT_EQ(b.copies, old.copies);
    EXPECT_EQ(b.station, old.station);
    EXPECT_EQ(b.time_utc, old.time);
    EXPECT_EQ(b.sha256, old.sha256);
    EXPECT_EQ(StatusName(b.status), old.status);
    EXPECT_EQ(b.void_reason, old.reason);
    EXPECT_EQ(b.columns, 0) << "the columns were not recorded";
    // Version 1 stored no such number, so it must come from bodies times copies: 50 × 2 = 100 for
    // the second batch.
    EXPECT_EQ(b.entries, old.count * old.copies);
    const Event& e = events[i];
    EXPECT_EQ(e.batch_id, b.id);
    // The one event carries the batch's final status: the voided batch has a voided event and no
    // reserved or issued one before it.
    EXPECT_EQ(EventName(e.kind), old.status);
    EXPECT_EQ(StatusName(e.status), old.status);
    EXPECT_EQ(e.time_utc, old.time);
    EXPECT_EQ(e.station, old.station);
    EXPECT_EQ(e.operator_name, "ann");
    EXPECT_EQ(e.process.pid, 0);
    EXPECT_EQ(e.process.host, "");
    EXPECT_EQ(e.reason, old.reason);
    EXPECT_EQ(e.sha256, old.sha256);
    // The same batch again: refused unless voided.
    Batch again = b;
    again.status = Status::Reserved;
    const Outcome outcome = store->Record({&again, 1}, true).at(0);
    EXPECT_EQ(outcome.conflict.has_value(), b.status != Status::Voided) << i;
    if (outcome.conflict) {
      EXPECT_EQ(outcome.conflict->other.id, b.id);
    }
    // Among the four replays only that of the voided batch is expected here, since the others
    // conflict. The new batch is voided in turn, so it stays in the ledger as a row but no longer
    // as a reservation.
    if (outcome.id != 0 && !outcome.conflict) {
      ASSERT_TRUE(store->ChangeStatus(outcome.id, Status::Reserved, Status::Voided, {}, "test"));
    }
  }
  // The history is guarded from the upgrade on; init again changes nothing.
  EXPECT_THROW(OpenDatabase(GetParam(), location)->Execute("DELETE FROM batch_events", {}), LedgerError);
  EXPECT_EQ(OpenStore(location, true)->Init(), kSchemaVersion);
  // Four upgraded batches and the replay of the voided one make five; voided batches stay listed.
  EXPECT_EQ(store->List({}).size(), std::size(kOld) + 1);
}

// The lambda's result ends each test's name, so it must hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(BothDatabases, UpgradeTest, testing::Values(Dialect::Sqlite, Dialect::Postgres),
                         [](const testing::TestParamInfo<Dialect>& info) {
                           return info.param == Dialect::Sqlite ? "Sqlite" : "Postgres";
                         });

}  // namespace
}  // namespace corvane::ledger
