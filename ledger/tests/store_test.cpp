// The ledger's store on both databases, with one test body: SQLite in a
// fresh file, and the real PostgreSQL server of the test fixture
// (postgres_server.sh), whose database is emptied before each test.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "database.h"
#include "identifier_space.h"
#include "store.h"

namespace corvane::ledger {
namespace {

// The fixture's server.env: KEY=VALUE lines.
std::map<std::string, std::string> ServerEnvironment() {
  std::map<std::string, std::string> values;
  const char* file = std::getenv("CORVANE_TEST_SERVER_ENV");
  if (file == nullptr) return values;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) {
    if (const auto eq = line.find('='); eq != std::string::npos) values[line.substr(0, eq)] = line.substr(eq + 1);
  }
  return values;
}

// Deletes a SQLite ledger file with its write-ahead log and index.
void RemoveSqlite(const std::string& path) {
  for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path + suffix);
}

// A path for a new SQLite ledger of this process, named `name`, under the
// temporary folder; nothing lies there yet.
std::string FreshSqlitePath(const std::string& name) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "corvane-store-test";
  std::filesystem::create_directories(dir);
  const std::string path = (dir / (std::to_string(::getpid()) + "-" + name + ".db")).string();
  RemoveSqlite(path);
  return path;
}

class StoreTest : public testing::TestWithParam<Dialect> {
 protected:
  void SetUp() override {
    if (GetParam() == Dialect::Sqlite) {
      location_ = FreshSqlitePath(std::to_string(++count_));
    } else {
      const auto server = ServerEnvironment();
      ASSERT_TRUE(server.count("URI")) << "the PostgreSQL fixture's server.env is missing";
      setenv("PGPASSFILE", server.at("PGPASSFILE").c_str(), 1);
      location_ = server.at("URI");
      OpenPostgres(location_)->Execute("DROP TABLE IF EXISTS batch_events, batches, ledger_schema", {});
    }
    store_ = OpenStore(location_, true);
    store_->Init();
  }

  // Records one batch; its number, or 0 when refused.
  std::int64_t Add(Progression bodies, Status status = Status::Issued, std::string station = "line-1") {
    Batch batch;
    batch.bodies = bodies;
    batch.start = BodyText(bodies.kind, bodies.first);
    batch.station = std::move(station);
    batch.operator_name = "ann";
    batch.time_utc = "2026-12-17T08:00:00Z";
    batch.version = "1.0.0";
    batch.output = "list.txt";
    batch.status = status;
    return store_->Record({&batch, 1}, true).at(0).id;
  }

  std::string location_;
  std::unique_ptr<Store> store_;
  static inline int count_ = 0;
};

constexpr SerialMode kImei = SerialMode::Imei;
constexpr SerialMode kMeid = SerialMode::Meid;
constexpr std::int64_t kTac = 35145805'000000;
constexpr std::int64_t kTop = (std::int64_t{1} << 56) - 1;  // FFFFFFFFFFFFFF

TEST_P(StoreTest, InitCreatesThenChangesNothing) {
  EXPECT_EQ(store_->SchemaVersion(), kSchemaVersion);
  EXPECT_EQ(store_->Init(), kSchemaVersion);
  EXPECT_EQ(OpenStore(location_)->SchemaVersion(), kSchemaVersion);
}

TEST_P(StoreTest, ConflictsFoundByHullThenExactTest) {
  // 1: 100..109; 2: even 200..218; 3: wide, 0 to 9*10^12 by 10^12 (a hull
  // of a high level, found far from its low end); 4: voided, takes nothing;
  // 5: MEID near the top of its space; 6: reserved counts as taken.
  ASSERT_EQ(Add({kImei, kTac + 100, 1, 10}), 1);
  ASSERT_EQ(Add({kImei, kTac + 218, -2, 10}), 2);
  ASSERT_EQ(Add({kImei, 0, 1'000'000'000'000, 10}), 3);
  ASSERT_EQ(Add({kImei, kTac + 500, 1, 100}, Status::Voided), 4);
  ASSERT_EQ(Add({kMeid, kTop - 9, 3, 4}), 5);
  ASSERT_EQ(Add({kImei, kTac + 700, 1, 1}, Status::Reserved), 6);
  struct Case {
    const char* what;
    Progression probe;
    std::int64_t other;  // 0: none
    std::int64_t shared;
  } cases[] = {
      {"same range", {kImei, kTac + 100, 1, 10}, 1, kTac + 100},
      {"last body only", {kImei, kTac + 109, 1, 5}, 1, kTac + 109},
      {"just after", {kImei, kTac + 110, 1, 5}, 0, 0},
      {"odd bodies among the even ones", {kImei, kTac + 201, 2, 9}, 0, 0},
      {"every third meets the even ones", {kImei, kTac + 199, 3, 3}, 2, kTac + 202},
      {"inside the wide hull, off its bodies", {kImei, 5'000'000'000'001, 1, 1000}, 0, 0},
      {"on a body of the wide batch", {kImei, 4'999'999'999'990, 1, 20}, 3, 5'000'000'000'000},
      {"voided bodies are free", {kImei, kTac + 500, 1, 100}, 0, 0},
      {"reserved bodies are taken", {kImei, kTac + 690, 1, 20}, 6, kTac + 700},
      {"IMEI and MEID apart", {kMeid, kTac + 100, 1, 10}, 0, 0},
      {"MEID at the top of the space", {kMeid, kTop, -1, 2}, 5, kTop},
      {"the lowest number of two", {kImei, kTac + 100, 100, 2}, 1, kTac + 100},
  };
  for (const Case& c : cases) {
    const std::optional<Conflict> conflict = store_->FindConflict(c.probe);
    EXPECT_EQ(conflict ? conflict->other.id : 0, c.other) << c.what;
    if (conflict) {
      EXPECT_EQ(conflict->shared, c.shared) << c.what;
    }
    // Recording decides as the dry run does.
    const std::int64_t id = Add(c.probe, Status::Reserved);
    EXPECT_EQ(id == 0, c.other != 0) << c.what;
    if (id != 0) {
      ASSERT_TRUE(store_->ChangeStatus(id, Status::Reserved, Status::Voided, {}, "test")) << c.what;
    }
  }
}

TEST_P(StoreTest, AllOrNothingKeepsNoneOnAConflict) {
  Batch a;
  a.bodies = {kImei, kTac, 1, 10};
  a.status = Status::Issued;
  Batch b = a;
  b.bodies = {kImei, kTac + 9, 1, 10};  // meets a, recorded in the same call
  const Batch both[] = {a, b};
  const std::vector<Outcome> outcomes = store_->Record(both, true);
  ASSERT_EQ(outcomes.size(), 2u);
  EXPECT_FALSE(outcomes[0].conflict);
  ASSERT_TRUE(outcomes[1].conflict);
  EXPECT_EQ(outcomes[1].conflict->other.id, outcomes[0].id);
  EXPECT_EQ(outcomes[1].conflict->shared, kTac + 9);
  EXPECT_TRUE(store_->List({}).empty());
  EXPECT_FALSE(store_->FindConflict(a.bodies));
}

TEST_P(StoreTest, StatusChangesOnlyFromTheExpectedStatus) {
  const std::int64_t id = Add({kImei, kTac, 1, 5}, Status::Reserved);
  EXPECT_FALSE(store_->ChangeStatus(id, Status::Issued, Status::Voided, {}, "no"));
  EXPECT_TRUE(store_->ChangeStatus(id, Status::Reserved, Status::Issued, "ab12", {}));
  EXPECT_FALSE(store_->ChangeStatus(id, Status::Reserved, Status::Issued, "cd34", {}));
  EXPECT_FALSE(store_->ChangeStatus(id + 1, Status::Reserved, Status::Issued, {}, {}));
  EXPECT_TRUE(store_->ChangeStatus(id, Status::Issued, Status::Voided, {}, "labels lost"));
  const std::optional<Batch> batch = store_->Find(id);
  ASSERT_TRUE(batch);
  EXPECT_EQ(batch->status, Status::Voided);
  EXPECT_EQ(batch->sha256, "ab12");
  EXPECT_EQ(batch->void_reason, "labels lost");
}

TEST_P(StoreTest, FieldsStoredAsGivenAndFiltered) {
  const std::string names[] = {"O'Brien; DROP TABLE batches; --", "line \"2\" \\ ?1 $1", "\xe5\xb7\xa5\xe4\xbd\x8d 3"};
  const std::string times[] = {"2026-12-16T23:00:00Z", "2026-12-17T08:00:00Z", "2026-12-17T09:30:00Z"};
  for (std::size_t i = 0; i < 3; ++i) {
    const std::string& name = names[i];
    Batch batch;
    batch.bodies = {kMeid, 0xA0000000000000 + static_cast<std::int64_t>(name.size()), -7, 3};
    batch.start = "a0000000000000";
    batch.copies = 4;
    batch.station = name;
    batch.operator_name = name + "'";
    batch.time_utc = times[i];
    batch.version = "1.0.0";
    batch.output = "C:\\lists\\" + name + ".txt";
    batch.status = Status::Issued;
    ASSERT_NE(store_->Record({&batch, 1}, true).at(0).id, 0);
  }
  const std::vector<Batch> all = store_->List({});
  ASSERT_EQ(all.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(all[i].id, static_cast<std::int64_t>(i + 1));
    EXPECT_EQ(all[i].station, names[i]);
    EXPECT_EQ(all[i].operator_name, names[i] + "'");
    EXPECT_EQ(all[i].output, "C:\\lists\\" + names[i] + ".txt");
    EXPECT_EQ(all[i].bodies.kind, kMeid);
    EXPECT_EQ(all[i].bodies.step, -7);
    EXPECT_EQ(all[i].bodies.count, 3);
    EXPECT_EQ(all[i].copies, 4);
    EXPECT_EQ(all[i].start, "a0000000000000");
  }
  ListFilter by_station;
  by_station.station = names[1];
  ASSERT_EQ(store_->List(by_station).size(), 1u);
  EXPECT_EQ(store_->List(by_station)[0].id, 2);
  ListFilter since;
  since.since = "2026-12-17";
  EXPECT_EQ(store_->List(since).size(), 2u);
  since.since = "2026-12-17T09:30:00Z";
  ASSERT_EQ(store_->List(since).size(), 1u);
  EXPECT_EQ(store_->List(since)[0].id, 3);
  ListFilter voided;
  voided.status = Status::Voided;
  EXPECT_TRUE(store_->List(voided).empty());
}

TEST_P(StoreTest, NewerSchemaRefused) {
  const Value newer[] = {std::int64_t{kSchemaVersion + 1}};
  auto database = GetParam() == Dialect::Sqlite ? OpenSqlite(location_) : OpenPostgres(location_);
  database->Execute("UPDATE ledger_schema SET version = ?1", newer);
  EXPECT_THROW(OpenStore(location_), LedgerError);
  EXPECT_THROW(store_->Init(), LedgerError);
}

// Stations started together on a ledger file that does not exist yet: each
// one opens it, switches it to write-ahead logging and creates the schema,
// or finds them made. None may give up as if another program held the file.
TEST(SqliteLedger, StationsThatOpenANewLedgerAtOnceAllGetIt) {
  const std::string path = FreshSqlitePath("at-once");
  constexpr int kStations = 8;
  for (int round = 0; round < 100; ++round) {
    RemoveSqlite(path);
    std::atomic<int> ready{0};
    std::vector<std::string> errors(kStations);
    std::vector<std::thread> stations;
    for (int i = 0; i < kStations; ++i) {
      stations.emplace_back([&, i] {
        for (++ready; ready < kStations;) std::this_thread::yield();
        try {
          OpenStore(path, true)->Init();
        } catch (const LedgerError& e) {
          errors[i] = e.what();
        }
      });
    }
    for (std::thread& station : stations) station.join();
    for (const std::string& error : errors) ASSERT_EQ(error, "") << "round " << round;
    EXPECT_EQ(OpenStore(path)->SchemaVersion(), kSchemaVersion);
  }
  RemoveSqlite(path);
}

// A ledger that another program holds locked past the busy timeout: the
// station waits that long once, then says who is in the way.
TEST(SqliteLedger, ALedgerHeldLockedIsReportedAfterTheWait) {
  const std::string path = FreshSqlitePath("held");
  sqlite3* holder = nullptr;
  ASSERT_EQ(sqlite3_open_v2(path.c_str(), &holder, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(holder, "CREATE TABLE other (x); BEGIN EXCLUSIVE; INSERT INTO other VALUES (1)", nullptr,
                         nullptr, nullptr),
            SQLITE_OK);
  try {
    OpenStore(path, true)->Init();
    ADD_FAILURE() << "opened a ledger that another program holds";
  } catch (const LedgerError& e) {
    EXPECT_EQ(std::string(e.what()), "the ledger " + path + " is locked by another program; gave up after 5 s");
  }
  sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close_v2(holder);
  RemoveSqlite(path);
}

// Texts that one database would take and the other not are refused at the
// door, alike on both, and nothing of the call is recorded.
TEST_P(StoreTest, MalformedTextsRefusedAlikeOnBothDatabases) {
  using namespace std::string_literals;
  struct Case {
    const char* what;
    std::string Batch::*field;
    std::string text;
  } cases[] = {
      {"station", &Batch::station, "line-\xFF"},
      {"operator", &Batch::operator_name, "\xE5\xB7"},  // GBK's 工, cut short
      {"output", &Batch::output, "out-\xC0\xAF.txt"},
      {"station with a zero byte", &Batch::station, "a\0b"s},
      {"reason", &Batch::void_reason, "\xED\xA0\x80"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Batch good;
    good.bodies = {kImei, kTac + 1000, 1, 5};
    good.station = "line-1";
    good.time_utc = "2026-12-17T08:00:00Z";
    Batch bad = good;
    bad.bodies.first = kTac + 2000;
    bad.*c.field = c.text;
    const Batch both[] = {good, bad};
    EXPECT_THROW(store_->Record(both, false), LedgerError);
    EXPECT_EQ(store_->List({}).size(), 0u);
  }
  const std::int64_t id = Add({kImei, kTac + 3000, 1, 5});
  EXPECT_THROW(store_->ChangeStatus(id, Status::Issued, Status::Voided, {}, "bad \xFF"), LedgerError);
  EXPECT_EQ(store_->Find(id)->status, Status::Issued);
  // Control characters are texts like any: stored as given, escaped when shown.
  const std::int64_t named = Add({kImei, kTac + 4000, 1, 5}, Status::Issued, "\x1B]0;x\x07\r\n");
  EXPECT_EQ(store_->Find(named)->station, "\x1B]0;x\x07\r\n");
}

// Only `init` makes a SQLite ledger: opening a file that is not there
// refuses, names init, and leaves no file behind.
TEST(SqliteLedger, AMissingFileIsRefusedNotMade) {
  const std::string path = FreshSqlitePath("missing");
  try {
    OpenStore(path);
    ADD_FAILURE() << "opened a ledger that does not exist";
  } catch (const LedgerError& e) {
    EXPECT_EQ(std::string(e.what()), "the ledger " + path + " does not exist; create it with 'corvane ledger init "
                                     "--ledger " + path + "'");
  }
  EXPECT_FALSE(std::filesystem::exists(path));
  // A file without the schema (made by hand, or emptied) is no ledger yet either.
  std::ofstream(path).close();
  EXPECT_THROW(OpenStore(path), LedgerError);
  EXPECT_THROW(OpenStore("  "), LedgerError);
  RemoveSqlite(path);
}

INSTANTIATE_TEST_SUITE_P(BothDatabases, StoreTest, testing::Values(Dialect::Sqlite, Dialect::Postgres),
                         [](const testing::TestParamInfo<Dialect>& info) {
                           return info.param == Dialect::Sqlite ? "Sqlite" : "Postgres";
                         });

}  // namespace
}  // namespace corvane::ledger
