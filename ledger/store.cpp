// The ledger's rules over either database: the candidate search on the
// hull's index, the exact test, and the recording in one transaction.
#include "store.h"

#include <charconv>

#include "database.h"
#include "location.h"

namespace corvane::ledger {
namespace {

std::int64_t ToInt(const std::string& text) {
  std::int64_t value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

Batch BatchOfRow(const Row& row) {
  Batch batch;
  batch.id = ToInt(row[0]);
  batch.bodies.kind = KindFromName(row[1]).value_or(SerialMode::Imei);
  batch.start = row[2];
  batch.bodies.first = ToInt(row[3]);
  batch.bodies.step = ToInt(row[4]);
  batch.bodies.count = ToInt(row[5]);
  batch.copies = ToInt(row[6]);
  batch.station = row[7];
  batch.operator_name = row[8];
  batch.time_utc = row[9];
  batch.version = row[10];
  batch.output = row[11];
  batch.sha256 = row[12];
  batch.status = StatusFromName(row[13]).value_or(Status::Reserved);
  batch.void_reason = row[14];
  return batch;
}

std::vector<Batch> BatchesOfRows(const std::vector<Row>& rows) {
  std::vector<Batch> batches;
  batches.reserve(rows.size());
  for (const Row& row : rows) batches.push_back(BatchOfRow(row));
  return batches;
}

std::string Select(std::string_view rest) {
  std::string sql = "SELECT ";
  sql += kBatchColumns;
  sql += " FROM batches ";
  sql += rest;
  return sql;
}

// Undoes a transaction that did not reach its commit.
class Transaction {
 public:
  explicit Transaction(Database& database) : database_(database) { database_.BeginWrite(); }
  ~Transaction() {
    if (!done_) database_.Rollback();
  }
  void Commit() {
    database_.Commit();
    done_ = true;
  }
  void Rollback() {
    database_.Rollback();
    done_ = true;
  }

 private:
  Database& database_;
  bool done_ = false;
};

}  // namespace

Store::Store(std::unique_ptr<Database> database) : database_(std::move(database)) {}
Store::~Store() = default;

std::string Store::Where() const { return database_->Where(); }

int Store::SchemaVersion() {
  const std::vector<Row> tables =
      database_->Query(database_->dialect() == Dialect::Sqlite
                           ? "SELECT name FROM sqlite_master WHERE type = 'table' AND name = 'ledger_schema'"
                           : "SELECT table_name FROM information_schema.tables WHERE table_name = 'ledger_schema' "
                             "AND table_schema = current_schema()",
                       {});
  if (tables.empty()) return 0;
  const std::vector<Row> rows = database_->Query("SELECT max(version) FROM ledger_schema", {});
  return rows.empty() || rows[0][0].empty() ? 0 : static_cast<int>(ToInt(rows[0][0]));
}

int Store::Init() {
  Transaction transaction(*database_);
  const int found = SchemaVersion();
  if (found > kSchemaVersion) {
    throw LedgerError("the ledger " + Where() + " has schema version " + std::to_string(found) +
                      ", made by a newer Corvane; this one knows version " + std::to_string(kSchemaVersion));
  }
  for (int version = found; version < kSchemaVersion; ++version) {
    for (const std::string_view statement : UpgradeStatements(database_->dialect(), version)) {
      database_->Execute(statement, {});
    }
  }
  if (found != kSchemaVersion) {
    database_->Execute("DELETE FROM ledger_schema", {});
    const Value version[] = {std::int64_t{kSchemaVersion}};
    database_->Execute("INSERT INTO ledger_schema (version) VALUES (?1)", version);
  }
  transaction.Commit();
  return found;
}

std::optional<Conflict> Store::ConflictIn(const Progression& bodies) {
  const Hull hull = HullOf(bodies);
  std::optional<Conflict> found;
  for (const Batch& other : BatchesOfRows(database_->HullCandidates(bodies.kind, hull.low, hull.high))) {
    if (found && found->other.id < other.id) continue;
    if (const std::optional<std::int64_t> shared = FirstShared(bodies, other.bodies)) found = Conflict{other, *shared};
  }
  return found;
}

std::optional<Conflict> Store::FindConflict(const Progression& bodies) { return ConflictIn(bodies); }

std::vector<Outcome> Store::Record(std::span<const Batch> batches, bool all_or_nothing) {
  std::vector<Outcome> outcomes(batches.size());
  Transaction transaction(*database_);
  bool refused = false;
  for (std::size_t i = 0; i < batches.size(); ++i) {
    const Batch& batch = batches[i];
    const Hull hull = HullOf(batch.bodies);
    database_->Lock(batch.bodies.kind, hull.low, hull.high);
    outcomes[i].conflict = ConflictIn(batch.bodies);
    if (outcomes[i].conflict) {
      refused = true;
      continue;
    }
    const Value values[] = {
        std::string(KindName(batch.bodies.kind)), batch.start, batch.bodies.first, batch.bodies.step,
        batch.bodies.count, batch.copies, LastOf(batch.bodies), hull.low, hull.high,
        std::int64_t{HullLevel(hull.low, hull.high)}, batch.station, batch.operator_name, batch.time_utc,
        batch.version, batch.output, batch.sha256, std::string(StatusName(batch.status)), batch.void_reason,
    };
    const std::vector<Row> rows = database_->Query(
        "INSERT INTO batches (kind, start_body, first_body, step, body_count, copies, last_body, hull_low, "
        "hull_high, hull_level, station, operator, recorded_utc, version, output, sha256, status, void_reason) "
        "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17, ?18) RETURNING id",
        values);
    outcomes[i].id = ToInt(rows.at(0).at(0));
  }
  if (refused && all_or_nothing) {
    transaction.Rollback();
  } else {
    transaction.Commit();
  }
  return outcomes;
}

bool Store::ChangeStatus(std::int64_t id, Status from, Status to, std::string_view sha256, std::string_view reason) {
  const Value values[] = {std::string(StatusName(to)), std::string(sha256),
                          std::string(to == Status::Voided ? reason : std::string_view{}), id,
                          std::string(StatusName(from))};
  return database_->Execute(
             "UPDATE batches SET status = ?1, sha256 = CASE WHEN ?2 = '' THEN sha256 ELSE ?2 END, "
             "void_reason = ?3 WHERE id = ?4 AND status = ?5",
             values) == 1;
}

std::optional<Batch> Store::Find(std::int64_t id) {
  const Value values[] = {id};
  const std::vector<Row> rows = database_->Query(Select("WHERE id = ?1"), values);
  if (rows.empty()) return std::nullopt;
  return BatchOfRow(rows[0]);
}

std::vector<Batch> Store::List(const ListFilter& filter) {
  const Value values[] = {filter.since, filter.station,
                          std::string(filter.status ? StatusName(*filter.status) : std::string_view{}),
                          std::string(filter.kind ? KindName(*filter.kind) : std::string_view{})};
  return BatchesOfRows(database_->Query(
      Select("WHERE (?1 = '' OR recorded_utc >= ?1) AND (?2 = '' OR station = ?2) AND (?3 = '' OR status = ?3) "
             "AND (?4 = '' OR kind = ?4) ORDER BY id"),
      values));
}

std::vector<Batch> Store::Active(SerialMode kind, std::int64_t low, std::int64_t high) {
  return BatchesOfRows(database_->HullCandidates(kind, low, high));
}

std::unique_ptr<Store> OpenStore(std::string_view location, bool for_init, bool read_only) {
  const bool server = IsServerLocation(location);
  auto store = std::make_unique<Store>(server ? OpenPostgres(std::string(location), read_only)
                                              : OpenSqlite(std::string(location), read_only));
  if (for_init) return store;
  int version = store->SchemaVersion();
  if (version == 0 && !server && !read_only) {
    store->Init();
    version = kSchemaVersion;
  }
  if (version == 0) {
    throw LedgerError("the ledger " + store->Where() + " has no schema yet: run 'corvane ledger init --ledger " +
                      store->Where() + "' first");
  }
  if (version < kSchemaVersion) {
    throw LedgerError("the ledger " + store->Where() + " has schema version " + std::to_string(version) +
                      ": run 'corvane ledger init' to upgrade it to version " + std::to_string(kSchemaVersion));
  }
  if (version > kSchemaVersion) {
    throw LedgerError("the ledger " + store->Where() + " has schema version " + std::to_string(version) +
                      ", made by a newer Corvane; this one knows version " + std::to_string(kSchemaVersion));
  }
  return store;
}

}  // namespace corvane::ledger
