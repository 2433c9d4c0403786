// The ledger's rules over either database: the candidate search on the
// hull's index, the exact test, and the recording in one transaction.
#include "store.h"

#include <charconv>

#include "database.h"
#include "location.h"
#include "roles.h"
#include "text_safety.h"

namespace corvane::ledger {
namespace {

// Reads the leading decimal number of a database cell. from_chars leaves value alone when it
// fails, so an empty cell, a text without a number and one too large for 64 bits all give 0; "42"
// gives 42.
std::int64_t ToInt(const std::string& text) {
  std::int64_t value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

// Reads cells by position, so the indexes must follow the order of kBatchColumns, which Select()
// puts into the query. A kind or status name that is not recognised falls back to Imei or Reserved
// instead of failing.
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
  batch.columns = ToInt(row[15]);
  batch.entries = ToInt(row[16]);
  return batch;
}

// The indexes must follow the order of kEventColumns, which Events() selects. Unrecognised event
// and status names both read as Reserved.
Event EventOfRow(const Row& row) {
  Event event;
  event.id = ToInt(row[0]);
  event.batch_id = ToInt(row[1]);
  event.kind = EventFromName(row[2]).value_or(EventKind::Reserved);
  event.status = StatusFromName(row[3]).value_or(Status::Reserved);
  event.time_utc = row[4];
  event.station = row[5];
  event.operator_name = row[6];
  event.process.pid = ToInt(row[7]);
  event.process.host = row[8];
  event.reason = row[9];
  event.sha256 = row[10];
  event.login = row[11];
  return event;
}

// The event that recording a batch with its status appends.
EventKind RecordedAs(Status status) {
  switch (status) {
    case Status::Reserved: return EventKind::Reserved;
    // A batch that arrives already issued was not reserved here first, so its event is Imported;
    // ChangedTo() gives Issued for the step from one status to another.
    case Status::Issued: return EventKind::Imported;
    case Status::Voided: return EventKind::Voided;
  }
  // Reached only by a value outside the enumerators; it gives the function a result on every path.
  return EventKind::Reserved;
}

// The event of a change to `to`.
EventKind ChangedTo(Status to) {
  switch (to) {
    case Status::Reserved: return EventKind::Reserved;
    case Status::Issued: return EventKind::Issued;
    case Status::Voided: return EventKind::Voided;
  }
  return EventKind::Issued;
}

std::vector<Batch> BatchesOfRows(const std::vector<Row>& rows) {
  std::vector<Batch> batches;
  batches.reserve(rows.size());
  for (const Row& row : rows) batches.push_back(BatchOfRow(row));
  return batches;
}

// Puts `rest` into the SQL as it is, so it must be fixed text with placeholders; the values travel
// separately as parameters.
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
  // If BeginWrite throws, the object was not constructed and its destructor does not run, so no
  // rollback is tried.
  explicit Transaction(Database& database) : database_(database) { database_.BeginWrite(); }
  // Covers every way out without a commit: an exception in the middle of the work, and an early
  // return such as the one in ChangeStatusOnce().
  ~Transaction() {
    if (!done_) database_.Rollback();
  }
  void Commit() {
    // done_ is set only after the database's commit has returned, so a commit that throws is still
    // followed by the destructor's rollback.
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

// Refuses a text that one database would store and the other not, or that
// would make an export invalid: malformed UTF-8, a zero byte.
void CheckStorable(std::string_view what, std::string_view text) {
  if (IsStorableText(text)) return;
  throw LedgerError("the " + std::string(what) + " '" + ShownText(text) +
                    "' is not valid UTF-8: the ledger takes texts in UTF-8 only");
}

// Applies the check to the batch's text fields. Its kind and status are left out because they are
// stored as names that the program itself supplies.
void CheckStorable(const Batch& batch) {
  CheckStorable("start", batch.start);
  CheckStorable("station name", batch.station);
  CheckStorable("operator name", batch.operator_name);
  CheckStorable("time", batch.time_utc);
  CheckStorable("version", batch.version);
  CheckStorable("output name", batch.output);
  CheckStorable("SHA-256", batch.sha256);
  CheckStorable("reason", batch.void_reason);
}

}  // namespace

Store::Store(std::unique_ptr<Database> database) : database_(std::move(database)) {}
// Defined here, where database.h is included: store.h only declares Database, and unique_ptr needs
// the complete type to delete it.
Store::~Store() = default;

std::string Store::Where() const { return database_->Where(); }

int Store::SchemaVersion() {
  // The catalogue is asked first because selecting from a missing table would be an error, not an
  // empty result. On PostgreSQL, current_schema() keeps a table of the same name in another schema
  // from counting.
  const std::vector<Row> tables =
      database_->Query(database_->dialect() == Dialect::Sqlite
                           ? "SELECT name FROM sqlite_master WHERE type = 'table' AND name = 'ledger_schema'"
                           : "SELECT table_name FROM information_schema.tables WHERE table_name = 'ledger_schema' "
                             "AND table_schema = current_schema()",
                       {});
  if (tables.empty()) return 0;
  const std::vector<Row> rows = database_->Query("SELECT max(version) FROM ledger_schema", {});
  // max() over an empty table still gives one row, with NULL in it, so the cell is tested as well
  // as the row count; both cases give version 0.
  return rows.empty() || rows[0][0].empty() ? 0 : static_cast<int>(ToInt(rows[0][0]));
}

int Store::Init() {
  Transaction transaction(*database_);
  // Read inside the transaction, so that the version found, the upgrade and the new version row
  // belong together. The throw below leaves the ledger as it was, through the transaction's
  // destructor.
  const int found = SchemaVersion();
  if (found > kSchemaVersion) {
    throw LedgerError("the ledger " + Where() + " has schema version " + std::to_string(found) +
                      ", made by a newer Corvane; this one knows version " + std::to_string(kSchemaVersion));
  }
  // Each pass takes the schema from `version` to the next one. With kSchemaVersion 2, a ledger
  // without a schema runs steps 0 and 1, one at version 1 runs only step 1, and one at version 2
  // runs none.
  for (int version = found; version < kSchemaVersion; ++version) {
    for (const std::string_view statement : UpgradeStatements(database_->dialect(), version)) {
      database_->Execute(statement, {});
    }
  }
  if (found != kSchemaVersion) {
    // Deleting before inserting leaves a single row, the one that SchemaVersion() then reads.
    database_->Execute("DELETE FROM ledger_schema", {});
    const Value version[] = {std::int64_t{kSchemaVersion}};
    database_->Execute("INSERT INTO ledger_schema (version) VALUES (?1)", version);
  }
  transaction.Commit();
  return found;
}

// Works in two stages: the database gives the batches whose hulls meet the hull of `bodies`, then
// FirstShared() tests each for a body really in common. Overlapping hulls alone are no conflict:
// bodies 10, 12, 14 and 11, 13, 15 overlap in range but share nothing.
std::optional<Conflict> Store::ConflictIn(const Progression& bodies) {
  const Hull hull = HullOf(bodies);
  std::optional<Conflict> found;
  for (const Batch& other : BatchesOfRows(database_->HullCandidates(bodies.kind, hull.low, hull.high))) {
    // Keeps the lowest batch number whatever order the candidates come in, and saves the exact
    // test where it could not change the answer. If 7 conflicts first, 3 is still tested; once 3
    // is found to conflict, 5 is skipped.
    if (found && found->other.id < other.id) continue;
    if (const std::optional<std::int64_t> shared = FirstShared(bodies, other.bodies)) found = Conflict{other, *shared};
  }
  return found;
}

std::optional<Conflict> Store::FindConflict(const Progression& bodies) { return ConflictIn(bodies); }

std::int64_t Store::Insert(const Batch& batch) {
  const Hull hull = HullOf(batch.bodies);
  // The values are bound by position, the first to ?1 and the last to ?20, so this list, the
  // column list and the placeholders must change together. The last body, the hull and its level
  // are derived from the bodies here and stored for searching; BatchOfRow() does not read them
  // back.
  const Value values[] = {
      std::string(KindName(batch.bodies.kind)), batch.start, batch.bodies.first, batch.bodies.step,
      batch.bodies.count, batch.copies, LastOf(batch.bodies), hull.low, hull.high,
      std::int64_t{HullLevel(hull.low, hull.high)}, batch.station, batch.operator_name, batch.time_utc,
      batch.version, batch.output, batch.sha256, std::string(StatusName(batch.status)), batch.void_reason,
      batch.columns, batch.entries,
  };
  const std::vector<Row> rows = database_->Query(
      "INSERT INTO batches (kind, start_body, first_body, step, body_count, copies, last_body, hull_low, "
      "hull_high, hull_level, station, operator, recorded_utc, version, output, sha256, status, void_reason, "
      "line_columns, entries) "
      "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17, ?18, ?19, ?20) "
      "RETURNING id",
      values);
  // at() throws if the INSERT returned no row, so no made-up number gets out.
  return ToInt(rows.at(0).at(0));
}

// Must run in the same transaction as the change that it records, which is why it opens none
// itself; its callers commit both together.
void Store::Append(const Event& event) {
  const Value values[] = {
      event.batch_id, std::string(EventName(event.kind)), std::string(StatusName(event.status)), event.time_utc,
      event.station, event.operator_name, event.process.pid, event.process.host, event.reason, event.sha256,
  };
  database_->Execute(
      "INSERT INTO batch_events (batch_id, event, status, time_utc, station, operator, process_id, host, reason, "
      "sha256) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)",
      values);
}

void Store::SetActor(Actor actor) { actor_ = std::move(actor); }

std::vector<Outcome> Store::Record(std::span<const Batch> batches, bool all_or_nothing) {
  // Done before the transaction starts, so an unstorable text in any batch refuses the whole call
  // without touching the database.
  for (const Batch& batch : batches) CheckStorable(batch);
  std::vector<Outcome> outcomes(batches.size());
  Transaction transaction(*database_);
  std::vector<Database::LockRange> hulls;
  hulls.reserve(batches.size());
  for (const Batch& batch : batches) {
    const Hull hull = HullOf(batch.bodies);
    hulls.push_back({batch.bodies.kind, hull.low, hull.high});
  }
  // The ranges of all batches are locked in one call and before the first search. Locking after
  // ConflictIn() would let another station record an overlapping batch between the search and the
  // insert.
  database_->Lock(hulls);
  bool refused = false;
  for (std::size_t i = 0; i < batches.size(); ++i) {
    const Batch& batch = batches[i];
    // Batches inserted earlier in this loop are already visible inside the transaction, so a batch
    // that shares a body with an earlier one of the same call is found as well.
    outcomes[i].conflict = ConflictIn(batch.bodies);
    if (outcomes[i].conflict) {
      refused = true;
      // The loop goes on after a conflict so that the outcomes name every refused batch. If the
      // second of three conflicts, the first and third are committed without all_or_nothing; with
      // it they are rolled back, though their outcomes keep their numbers.
      continue;
    }
    outcomes[i].id = Insert(batch);
    Event event;
    event.batch_id = outcomes[i].id;
    event.kind = RecordedAs(batch.status);
    event.status = batch.status;
    event.time_utc = batch.time_utc;
    event.station = batch.station;
    event.operator_name = batch.operator_name;
    event.process = actor_.process;
    event.reason = batch.void_reason;
    event.sha256 = batch.sha256;
    Append(event);
  }
  if (refused && all_or_nothing) {
    transaction.Rollback();
  } else {
    transaction.Commit();
  }
  return outcomes;
}

void Store::SetUpRoles() {
  if (database_->dialect() != Dialect::Postgres) {
    throw LedgerError("the ledger " + Where() +
                      " is a SQLite file: roles are a server's; the file's permissions say who may change it");
  }
  Transaction transaction(*database_);
  for (const std::string_view statement : RoleStatements()) database_->Execute(statement, {});
  transaction.Commit();
}

bool Store::ChangeStatus(std::int64_t id, Status from, Status to, std::string_view sha256, std::string_view reason,
                         std::optional<EventKind> event) {
  CheckStorable("SHA-256", sha256);
  CheckStorable("reason", reason);
  CheckStorable("station name", actor_.station);
  CheckStorable("operator name", actor_.operator_name);
  try {
    return ChangeStatusOnce(id, from, to, sha256, reason, event);
  } catch (const LedgerError& error) {
    // PostgreSQL names row-level security in its error when a policy forbids the new row; that
    // error is replaced by one that explains the roles. Every other error is passed on unchanged.
    if (std::string_view(error.what()).find("row-level security") == std::string_view::npos) throw;
    throw LedgerError(RefusedByRoles(id, to));
  }
}

std::string Store::RefusedByRoles(std::int64_t id, Status to) const {
  return "the ledger server " + Where() + " refused to make batch " + std::to_string(id) + " " +
         std::string(StatusName(to)) +
         ": this login is a station's (corvane_station), which issues or voids only the reservations that it "
         "made itself and confirms none; any other void or confirmation takes a supervisor's login "
         "(corvane_supervisor)";
}

bool Store::ChangeStatusOnce(std::int64_t id, Status from, Status to, std::string_view sha256,
                             std::string_view reason, std::optional<EventKind> event) {
  Transaction transaction(*database_);
  // The reason goes into the batch only when it is voided; any other change stores an empty one
  // there. The event appended below keeps the given reason in either case.
  const Value values[] = {std::string(StatusName(to)), std::string(sha256),
                          std::string(to == Status::Voided ? reason : std::string_view{}), id,
                          std::string(StatusName(from))};
  // The expected status is part of the WHERE clause, so test and change are one statement: if two
  // callers both try to issue a reserved batch, only one changes a row. An empty ?2 keeps the
  // SHA-256 already stored.
  if (database_->Execute("UPDATE batches SET status = ?1, sha256 = CASE WHEN ?2 = '' THEN sha256 ELSE ?2 END, "
                         "void_reason = ?3 WHERE id = ?4 AND status = ?5",
                         values) != 1) {
    // On a server, a batch in the expected status that no row was changed
    // of is one that the roles' policies hide from this login's change.
    if (database_->dialect() == Dialect::Postgres) {
      const Value key[] = {id, std::string(StatusName(from))};
      if (!database_->Query("SELECT id FROM batches WHERE id = ?1 AND status = ?2", key).empty()) {
        throw LedgerError(RefusedByRoles(id, to));
      }
    }
    // The number is unknown or the status is not `from`; the transaction's destructor rolls back
    // and no event is written.
    return false;
  }
  // The actor's station and operator, else the batch's own; the batch's
  // SHA-256 as it stands after the change.
  const Value appended[] = {std::string(EventName(event.value_or(ChangedTo(to)))), UtcNow(), actor_.station,
                            actor_.operator_name, actor_.process.pid, actor_.process.host, std::string(reason), id};
  // Runs after the UPDATE, so the status and SHA-256 selected from the batch are the new ones.
  database_->Execute(
      "INSERT INTO batch_events (batch_id, event, status, time_utc, station, operator, process_id, host, reason, "
      "sha256) SELECT id, ?1, status, ?2, CASE WHEN ?3 = '' THEN station ELSE ?3 END, "
      "CASE WHEN ?4 = '' THEN operator ELSE ?4 END, ?5, ?6, ?7, sha256 FROM batches WHERE id = ?8",
      appended);
  transaction.Commit();
  return true;
}

std::vector<Outcome> Store::Copy(std::span<const Batch> batches, std::span<const std::vector<Event>> histories,
                                 std::string_view from) {
  std::vector<Outcome> outcomes(batches.size());
  Transaction transaction(*database_);
  bool refused = false;
  const std::string now = UtcNow();
  std::vector<Database::LockRange> hulls;
  for (const Batch& batch : batches) {
    // A voided batch takes no bodies, so it needs no lock here and no conflict search below, and
    // it is copied even where its bodies are in use.
    if (batch.status == Status::Voided) continue;
    const Hull hull = HullOf(batch.bodies);
    hulls.push_back({batch.bodies.kind, hull.low, hull.high});
  }
  database_->Lock(hulls);
  for (std::size_t i = 0; i < batches.size(); ++i) {
    const Batch& batch = batches[i];
    if (batch.status != Status::Voided) {
      outcomes[i].conflict = ConflictIn(batch.bodies);
      if (outcomes[i].conflict) {
        refused = true;
        continue;
      }
    }
    outcomes[i].id = Insert(batch);
    // histories may be shorter than batches; a batch without an entry gets only its copied event.
    if (i < histories.size()) {
      for (Event event : histories[i]) {
        // The batch gets a new number in this ledger, so its old events are pointed at that one;
        // they are taken by value to leave the caller's histories unchanged.
        event.batch_id = outcomes[i].id;
        Append(event);
      }
    }
    // Appended after the history, so that it follows the old events in the order of event numbers
    // that Events() uses. Its reason keeps the old number, as in "copied from old.db, batch 12".
    Event copied;
    copied.batch_id = outcomes[i].id;
    copied.kind = EventKind::Copied;
    copied.status = batch.status;
    copied.time_utc = now;
    copied.station = actor_.station.empty() ? batch.station : actor_.station;
    copied.operator_name = actor_.operator_name.empty() ? batch.operator_name : actor_.operator_name;
    copied.process = actor_.process;
    copied.reason = "copied from " + std::string(from) + ", batch " + std::to_string(batch.id);
    copied.sha256 = batch.sha256;
    Append(copied);
  }
  // One conflict undoes the whole copy, but only after the loop has tried every batch, so the
  // outcomes show all the conflicts at once.
  if (refused) {
    transaction.Rollback();
  } else {
    transaction.Commit();
  }
  return outcomes;
}

std::vector<Event> Store::Events(const EventFilter& filter) {
  // An empty text, or 0 for the batch number, switches its condition off in the SQL below, so one
  // statement serves every combination of filters.
  const Value values[] = {filter.since, filter.station, filter.batch_id,
                          std::string(filter.kind ? EventName(*filter.kind) : std::string_view{})};
  std::string sql = "SELECT ";
  sql += kEventColumns;
  sql += " FROM batch_events WHERE (?1 = '' OR time_utc >= ?1) AND (?2 = '' OR station = ?2) "
         "AND (?3 = 0 OR batch_id = ?3) AND (?4 = '' OR event = ?4) ORDER BY id";
  std::vector<Event> events;
  for (const Row& row : database_->Query(sql, values)) events.push_back(EventOfRow(row));
  return events;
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
  // Times are compared as texts, which works because of their fixed form: with since
  // "2026-12-17T08:00:00Z", a batch of "2026-12-17T07:59:59Z" is left out.
  return BatchesOfRows(database_->Query(
      Select("WHERE (?1 = '' OR recorded_utc >= ?1) AND (?2 = '' OR station = ?2) AND (?3 = '' OR status = ?3) "
             "AND (?4 = '' OR kind = ?4) ORDER BY id"),
      values));
}

std::vector<Batch> Store::Active(SerialMode kind, std::int64_t low, std::int64_t high) {
  return BatchesOfRows(database_->HullCandidates(kind, low, high));
}

std::vector<Span> Store::Spans(std::optional<SerialMode> kind, std::int64_t low, std::int64_t high) {
  // Both queries give one flat list of integers, kSpanWidth for each batch. Without a kind the
  // whole table is read, and low and high are not used.
  const std::vector<std::int64_t> numbers =
      kind ? database_->HullSpans(*kind, low, high)
           : database_->QueryIntegers("SELECT " + std::string(kSpanColumns) + " FROM batches", {});
  std::vector<Span> spans;
  spans.reserve(numbers.size() / kSpanWidth);
  // Each group holds kind, first body, step, count and status, in that order: 0, 100, 1, 50, 1 is
  // an issued Imei batch of 50 bodies from 100. The bound stops before an incomplete last group.
  for (std::size_t at = 0; at + kSpanWidth <= numbers.size(); at += kSpanWidth) {
    Span span;
    span.bodies.kind = numbers[at] == 0 ? SerialMode::Imei : SerialMode::Meid;
    span.bodies.first = numbers[at + 1];
    span.bodies.step = numbers[at + 2];
    span.bodies.count = numbers[at + 3];
    span.status = numbers[at + 4] == 0 ? Status::Reserved : numbers[at + 4] == 1 ? Status::Issued : Status::Voided;
    spans.push_back(span);
  }
  return spans;
}

std::vector<Batch> Store::Holding(SerialMode kind, std::int64_t low, std::int64_t high) {
  // The last argument asks for voided batches too, which Active() leaves out.
  return BatchesOfRows(database_->HullCandidates(kind, low, high, true));
}

std::unique_ptr<Store> OpenStore(std::string_view location, bool for_init, bool read_only) {
  // A blank location must not mean "no ledger": that would switch the
  // protection off without a word.
  if (IsBlankLocation(location)) throw LedgerError("the ledger's location is empty: name a ledger file or server");
  const bool server = IsServerLocation(location);
  auto store = std::make_unique<Store>(server ? OpenPostgres(std::string(location), read_only)
                                              : OpenSqlite(LedgerFilePath(location), for_init, read_only));
  // Returned before the version checks, since a ledger that is about to be initialised may have no
  // schema or an older one; Init() does its own check for a newer one.
  if (for_init) return store;
  const int version = store->SchemaVersion();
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
