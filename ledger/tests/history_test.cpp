// The history of the ledger's batches on both databases: an event for each
// change, in the change's transaction, never rewritten.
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

// The first body of one prefix: eight digits of prefix and six of serial number. The tests name
// bodies by their offset from it.
constexpr std::int64_t kTac = 35145805'000000;

// Each test runs once per database, on a ledger that SetUp empties first.
class HistoryTest : public testing::TestWithParam<Dialect> {
 protected:
  void SetUp() override {
    location_ = EmptyLedger(GetParam(), "history");
    // A fatal failure in SetUp keeps the test's body from running, so no test goes on with a null
    // store_.
    ASSERT_FALSE(location_.empty()) << "the PostgreSQL fixture's server.env is missing";
    store_ = OpenStore(location_, true);
    store_->Init();
  }

  // Only builds the record; nothing is stored until it goes to Record or Copy. The start text and
  // the progression come from the same number, so they agree.
  Batch Made(std::int64_t first, std::int64_t count, Status status) {
    Batch batch;
    batch.bodies = {SerialMode::Imei, kTac + first, 1, count};
    batch.start = BodyText(SerialMode::Imei, kTac + first);
    batch.station = "line-1";
    batch.operator_name = "ann";
    batch.time_utc = "2026-12-18T08:00:00Z";
    batch.version = "1.0.0";
    batch.output = "out.txt";
    batch.status = status;
    return batch;
  }

  // Records one batch and returns the id from its outcome. It does not look at the conflict, so
  // callers pass bodies that are still free.
  std::int64_t Add(std::int64_t first, std::int64_t count, Status status) {
    const Batch batch = Made(first, count, status);
    return store_->Record({&batch, 1}, true).at(0).id;
  }

  // Only the batch is set in the filter, so all kinds of events from all stations come back.
  std::vector<Event> HistoryOf(std::int64_t id) {
    EventFilter filter;
    filter.batch_id = id;
    return store_->Events(filter);
  }

  // Kept for the tests that open a second connection to the same ledger.
  std::string location_;
  std::unique_ptr<Store> store_;
};

TEST_P(HistoryTest, EveryChangeAppendsItsEventWithWhoWhereAndWhy) {
  // Until SetActor is called, events carry this process.
  const ProcessIdentity self = CurrentProcess();
  // The status a batch is recorded with decides its first event: Reserved gives a reserved event,
  // Issued an imported one.
  const std::int64_t run = Add(0, 10, Status::Reserved);
  const std::int64_t imported = Add(100, 5, Status::Issued);
  ASSERT_TRUE(store_->ChangeStatus(run, Status::Reserved, Status::Issued, "ab12", {}));
  // Holds for all later changes through this store, including the recording of the batch below.
  store_->SetActor({"supervisor-desk", "bob", {4242, "desk-host"}});
  ASSERT_TRUE(store_->ChangeStatus(run, Status::Issued, Status::Voided, {}, "labels lost"));
  // The batch is voided by now, so the expected status Issued no longer matches. The call changes
  // nothing and adds no event, which is why six events are expected and not seven.
  EXPECT_FALSE(store_->ChangeStatus(run, Status::Issued, Status::Voided, {}, "again"));
  const std::int64_t lost = Add(200, 5, Status::Reserved);
  // The last argument replaces the kind that the change would get by itself: confirmed instead of
  // issued.
  ASSERT_TRUE(store_->ChangeStatus(lost, Status::Reserved, Status::Issued, {}, {}, EventKind::Confirmed));

  struct Expected {
    std::int64_t batch;
    EventKind kind;
    Status status;
    const char* station;
    const char* operator_name;
    bool self;  // this process; otherwise 4242@desk-host
    const char* reason;
    const char* sha256;
  };
  // Recording takes station and operator from the batch but the process from the actor, so the
  // reserved event of the last batch reads line-1 and ann with process 4242. The voided event
  // still carries ab12, though that call passed no hash: it is the batch's.
  const Expected expected[] = {
      {run, EventKind::Reserved, Status::Reserved, "line-1", "ann", true, "", ""},
      {imported, EventKind::Imported, Status::Issued, "line-1", "ann", true, "", ""},
      // Without an actor's names, the batch's own: the run that issues it.
      {run, EventKind::Issued, Status::Issued, "line-1", "ann", true, "", "ab12"},
      {run, EventKind::Voided, Status::Voided, "supervisor-desk", "bob", false, "labels lost", "ab12"},
      {lost, EventKind::Reserved, Status::Reserved, "line-1", "ann", false, "", ""},
      {lost, EventKind::Confirmed, Status::Issued, "supervisor-desk", "bob", false, "", ""},
  };
  const std::vector<Event> events = store_->Events({});
  // Fatal, because the loop indexes both lists by the same position.
  ASSERT_EQ(events.size(), std::size(expected));
  for (std::size_t i = 0; i < events.size(); ++i) {
    const Event& e = events[i];
    const Expected& x = expected[i];
    EXPECT_EQ(e.batch_id, x.batch) << i;
    // Compared by name so that a mismatch prints readable text.
    EXPECT_EQ(EventName(e.kind), EventName(x.kind)) << i;
    EXPECT_EQ(StatusName(e.status), StatusName(x.status)) << i;
    EXPECT_EQ(e.station, x.station) << i;
    EXPECT_EQ(e.operator_name, x.operator_name) << i;
    EXPECT_EQ(e.process.pid, x.self ? self.pid : 4242) << i;
    EXPECT_EQ(e.process.host, x.self ? self.host : "desk-host") << i;
    EXPECT_EQ(e.reason, x.reason) << i;
    EXPECT_EQ(e.sha256, x.sha256) << i;
    // Only the form is checked, the 20 characters of a text like 2026-12-18T08:00:00Z, since
    // ChangeStatus is given no time to compare with.
    EXPECT_EQ(e.time_utc.size(), 20u) << i;
    if (i > 0) {
      // Events come back in the order they were appended, with strictly rising ids.
      EXPECT_LT(events[i - 1].id, e.id);
    }
  }
  EXPECT_EQ(HistoryOf(run).size(), 3u);
  EventFilter at_desk;
  at_desk.station = "supervisor-desk";
  // The voided and the confirmed event. The reserved event made under the same actor does not
  // count, as it names the batch's station.
  EXPECT_EQ(store_->Events(at_desk).size(), 2u);
  EventFilter voids;
  voids.kind = EventKind::Voided;
  ASSERT_EQ(store_->Events(voids).size(), 1u);
  EventFilter later;
  later.since = "2099-01-01";
  EXPECT_TRUE(store_->Events(later).empty());
  later.since = "2026-12-18T08:00:00Z";  // the recorded batches' own time counts
  EXPECT_EQ(store_->Events(later).size(), events.size());
}

TEST_P(HistoryTest, ARefusedRecordingLeavesNoEvent) {
  ASSERT_NE(Add(0, 10, Status::Issued), 0);
  // The first batch, bodies 20 to 24, is free; the second, 5 to 14, meets the recorded 0 to 9 in
  // bodies 5 to 9.
  const Batch again[] = {Made(20, 5, Status::Issued), Made(5, 10, Status::Issued)};
  const std::vector<Outcome> outcomes = store_->Record(again, true);
  ASSERT_TRUE(outcomes[1].conflict);
  // One conflict refuses the whole call: the free batch is not recorded either, and only the event
  // and the batch from the start remain.
  EXPECT_EQ(store_->Events({}).size(), 1u);
  EXPECT_EQ(store_->List({}).size(), 1u);
}

TEST_P(HistoryTest, TheHistoryCannotBeChangedOrRemoved) {
  const std::int64_t id = Add(0, 10, Status::Reserved);
  ASSERT_TRUE(store_->ChangeStatus(id, Status::Reserved, Status::Voided, {}, "test"));
  // A direct connection goes round the Store, so the refusal has to come from the database itself.
  auto database = OpenDatabase(GetParam(), location_);
  const char* attempts[] = {
      "UPDATE batch_events SET station = 'someone else'",
      "UPDATE batch_events SET reason = '' WHERE event = 'voided'",
      "DELETE FROM batch_events",
      "DELETE FROM batch_events WHERE event = 'voided'",
  };
  for (const char* sql : attempts) {
    try {
      database->Execute(sql, {});
      // Reached only when the statement went through.
      ADD_FAILURE() << "allowed: " << sql;
    } catch (const LedgerError& e) {
      EXPECT_NE(std::string(e.what()).find("the ledger's history is never rewritten"), std::string::npos) << e.what();
    }
  }
  // TRUNCATE does not fire row triggers in PostgreSQL, so it needs a check of its own. SQLite has
  // no such statement.
  if (GetParam() == Dialect::Postgres) {
    EXPECT_THROW(database->Execute("TRUNCATE batch_events", {}), LedgerError);
  }
  // Both events, reserved and voided, are still there with their texts after all the attempts.
  const std::vector<Event> events = store_->Events({});
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].station, "line-1");
  EXPECT_EQ(events[1].reason, "test");
}

// An event that cannot be appended undoes its change: the two are one
// transaction, so a run killed between them leaves neither.
TEST_P(HistoryTest, AChangeWhoseEventFailsIsUndone) {
  // Recorded before the trigger exists, so its event is the one that remains at the end.
  const std::int64_t id = Add(0, 10, Status::Reserved);
  auto database = OpenDatabase(GetParam(), location_);
  // SQLite takes the trigger's body inline, while PostgreSQL needs a function for the trigger to
  // call.
  if (GetParam() == Dialect::Sqlite) {
    database->Execute("CREATE TRIGGER refuse_events BEFORE INSERT ON batch_events "
                      "BEGIN SELECT RAISE(ABORT, 'no more events'); END",
                      {});
  } else {
    database->Execute("CREATE OR REPLACE FUNCTION refuse_events() RETURNS trigger LANGUAGE plpgsql AS "
                      "$body$BEGIN RAISE EXCEPTION 'no more events'; END$body$",
                      {});
    database->Execute("CREATE TRIGGER refuse_events BEFORE INSERT ON batch_events "
                      "FOR EACH ROW EXECUTE FUNCTION refuse_events()",
                      {});
  }
  // The change, the recording and the copy each append an event, so all three run into the
  // trigger.
  EXPECT_THROW(store_->ChangeStatus(id, Status::Reserved, Status::Issued, "ab12", {}), LedgerError);
  const Batch more = Made(50, 5, Status::Reserved);
  EXPECT_THROW(store_->Record({&more, 1}, true), LedgerError);
  const Batch copied = Made(70, 5, Status::Issued);
  // Copy takes one history per batch. This one is empty, so the copied event that Copy adds by
  // itself is what fails.
  const std::vector<Event> none;
  EXPECT_THROW(store_->Copy({&copied, 1}, {&none, 1}, "elsewhere"), LedgerError);
  // PostgreSQL names triggers per table, so the drop has to give the table as well.
  database->Execute(GetParam() == Dialect::Sqlite ? "DROP TRIGGER refuse_events"
                                                  : "DROP TRIGGER refuse_events ON batch_events",
                    {});
  const std::vector<Batch> batches = store_->List({});
  // Neither the batch at 50 nor the one at 70 was kept. The first is still reserved and without a
  // hash, so its update was rolled back too.
  ASSERT_EQ(batches.size(), 1u);
  EXPECT_EQ(batches[0].status, Status::Reserved);
  EXPECT_EQ(batches[0].sha256, "");
  EXPECT_EQ(store_->Events({}).size(), 1u);
}

TEST_P(HistoryTest, ACopyKeepsRecordsAndHistoriesAndIsRefusedTwice) {
  // Bodies 0 to 9 here and 5 to 14 in the voided batch overlap, yet both are copied: a voided
  // batch does not hold its bodies against an issued one.
  Batch issued = Made(0, 10, Status::Issued);
  // The number in the source ledger. The copy is looked up by the id in its outcome, and the 7
  // reappears only in the copied event's reason.
  issued.id = 7;
  issued.sha256 = "ab12";
  issued.columns = 3;
  issued.entries = 10;
  Batch voided = Made(5, 10, Status::Voided);
  voided.id = 8;
  voided.void_reason = "jammed";
  const Batch batches[] = {issued, voided};
  // Leaves batch_id unset; the event belongs to a batch through its place in histories.
  const auto event = [](EventKind kind, Status status, std::string time, std::string station,
                         ProcessIdentity process, std::string reason) {
    Event e;
    e.kind = kind;
    e.status = status;
    e.time_utc = std::move(time);
    e.station = std::move(station);
    e.operator_name = "ann";
    e.process = std::move(process);
    e.reason = std::move(reason);
    return e;
  };
  // The history at each index belongs to the batch at the same index.
  const std::vector<std::vector<Event>> histories = {
      {event(EventKind::Reserved, Status::Reserved, "2026-12-18T08:00:00Z", "line-1", {17, "st1"}, ""),
       event(EventKind::Issued, Status::Issued, "2026-12-18T08:01:00Z", "line-1", {17, "st1"}, "")},
      {event(EventKind::Voided, Status::Voided, "2026-12-18T09:00:00Z", "line-2", {18, "st2"}, "jammed")},
  };
  // Signs the copied events only; the events brought along keep their own station, operator and
  // process.
  store_->SetActor({"office", "carol", {99, "office-pc"}});
  const std::vector<Outcome> outcomes = store_->Copy(batches, histories, "station.db");
  ASSERT_FALSE(outcomes[0].conflict);
  ASSERT_FALSE(outcomes[1].conflict);
  const std::vector<Batch> copied = store_->List({});
  ASSERT_EQ(copied.size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(copied[i].station, batches[i].station);
    EXPECT_EQ(copied[i].operator_name, batches[i].operator_name);
    EXPECT_EQ(copied[i].time_utc, batches[i].time_utc);
    EXPECT_EQ(copied[i].sha256, batches[i].sha256);
    EXPECT_EQ(copied[i].status, batches[i].status);
    EXPECT_EQ(copied[i].void_reason, batches[i].void_reason);
    EXPECT_EQ(copied[i].columns, batches[i].columns);
  }
  const std::vector<Event> first = HistoryOf(outcomes[0].id);
  // The two events of the source, then the copied event that closes the history. The voided batch
  // has 1 + 1 = 2.
  ASSERT_EQ(first.size(), 3u);
  EXPECT_EQ(first[1].time_utc, "2026-12-18T08:01:00Z");
  EXPECT_EQ(first[1].process.host, "st1");
  EXPECT_EQ(first[2].kind, EventKind::Copied);
  EXPECT_EQ(first[2].station, "office");
  EXPECT_EQ(first[2].reason, "copied from station.db, batch 7");
  EXPECT_EQ(HistoryOf(outcomes[1].id).size(), 2u);
  // The same batches again: the issued one is taken, so nothing is copied.
  const std::vector<Outcome> again = store_->Copy(batches, histories, "station.db");
  // The conflict names the batch already in this ledger, by the id that the first copy gave it.
  ASSERT_TRUE(again[0].conflict);
  EXPECT_EQ(again[0].conflict->other.id, outcomes[0].id);
  EXPECT_EQ(store_->List({}).size(), 2u);
  // Still the 3 + 2 events of the first copy; the refused one appended none.
  EXPECT_EQ(store_->Events({}).size(), 5u);
}

INSTANTIATE_TEST_SUITE_P(BothDatabases, HistoryTest, testing::Values(Dialect::Sqlite, Dialect::Postgres),
                         [](const testing::TestParamInfo<Dialect>& info) {
                           // Becomes part of the test's name, where GoogleTest allows only
                           // letters, digits and underscores.
                           return info.param == Dialect::Sqlite ? "Sqlite" : "Postgres";
                         });

}  // namespace
}  // namespace corvane::ledger
