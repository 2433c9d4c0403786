// The ledger's store: the batches in a database, SQLite (a file) or
// PostgreSQL (a server), with one schema and one behaviour. The check of a
// new batch against the recorded ones and its recording happen in one
// transaction, so that two stations can never take the same body.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "batch.h"
#include "events.h"

namespace corvane::ledger {

// The ledger cannot be used: the database cannot be reached or opened, is
// not a ledger, is locked past the timeout, or lies on a network share.
// The message never holds a password.
class LedgerError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A request that the ledger's records refuse: no such batch, a status that
// does not allow the change.
class LedgerRefusal : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A recorded batch, reserved or issued, that shares `shared` with a new one.
struct Conflict {
  Batch other;
  std::int64_t shared = 0;
};

// What became of one batch given to Record: its number, or the conflict.
struct Outcome {
  // 0 when refused; when the whole call was rolled back, the number that
  // the batch had in the transaction, which later ones may name.
  std::int64_t id = 0;
  std::optional<Conflict> conflict;
};

struct ListFilter {
  // Recorded at or after this time, in the form of the ledger's times
  // ("2026-12-17T08:00:00Z", as UtcTimeOf gives it), which orders as time
  // does: fixed width, UTC, most significant first.
  std::string since;
  std::string station;
  std::optional<Status> status;
  std::optional<SerialMode> kind;
};

// A page of the batch table, for readers that browse the ledger: a filter,
// an order and a window. Days are "YYYY-MM-DD" (UTC), both included; empty
// texts filter nothing.
enum class BatchOrder { Id, Time, Station, Bodies, Status };
struct BatchPage {
  std::string station;
  std::optional<Status> status;
  std::string from_day;
  std::string to_day;
  BatchOrder order = BatchOrder::Id;
  bool descending = true;
  std::int64_t limit = 50;
  std::int64_t offset = 0;
};

// The bodies of the issued batches recorded on one day (UTC) at one station.
struct DayCount {
  std::string day;
  std::string station;
  std::int64_t bodies = 0;
};

// A batch's bodies and status: all that counting the bodies of batches needs.
struct Span {
  Progression bodies;
  Status status = Status::Reserved;
};

// The version of the schema that this program makes and reads.
inline constexpr int kSchemaVersion = 2;

class Database;

class Store {
 public:
  explicit Store(std::unique_ptr<Database> database);
  ~Store();
  Store(const Store&) = delete;
  Store& operator=(const Store&) = delete;

  // The schema's version in the database (0: none).
  int SchemaVersion();
  // Creates the schema or upgrades it to kSchemaVersion; running it again
  // changes nothing. Returns the version found before.
  int Init();

  // The recorded batch, reserved or issued, of the lowest number that shares
  // a body with `bodies`; voided batches take no bodies.
  std::optional<Conflict> FindConflict(const Progression& bodies);

  // On a server: sets up the roles of stations and supervisors (roles.h),
  // in one transaction; running it again changes nothing. Throws
  // LedgerError on a SQLite file, whose file permissions are its guard.
  void SetUpRoles();

  // Who the events of this store's changes name; by default this process,
  // with each batch's own station and operator.
  void SetActor(Actor actor);

  // Checks each batch against the ledger and the batches before it in the
  // call, and records it with its status, all in one transaction, each with
  // its event: reserved, imported (recorded issued) or voided. With
  // all_or_nothing a single conflict records none of them.
  std::vector<Outcome> Record(std::span<const Batch> batches, bool all_or_nothing);

  // Sets the status of batch `id` to `to` if it is `from` now, and appends
  // its event (`event`, else the one that `to` names), in one transaction;
  // false when it was not (or there is no such batch). sha256 is set when
  // not empty, the reason when `to` is voided. Throws LedgerError when the
  // server's roles refuse the change to this login.
  bool ChangeStatus(std::int64_t id, Status from, Status to, std::string_view sha256, std::string_view reason,
                    std::optional<EventKind> event = std::nullopt);

  // Records batches of another ledger (`from`, for the copied event) with
  // their records as they are and their histories (histories[i] for
  // batches[i]), then a copied event each, all or none in one transaction.
  // A reserved or issued batch that shares a body with a recorded one, or
  // with one before it in the call, is refused, as in Record.
  std::vector<Outcome> Copy(std::span<const Batch> batches, std::span<const std::vector<Event>> histories,
                            std::string_view from);

  // The events, oldest first.
  std::vector<Event> Events(const EventFilter& filter);

  std::optional<Batch> Find(std::int64_t id);
  // By number, oldest first.
  std::vector<Batch> List(const ListFilter& filter);
  // The reserved and issued batches whose hulls meet [low, high].
  std::vector<Batch> Active(SerialMode kind, std::int64_t low, std::int64_t high);
  // Every batch, voided ones too, whose hull meets [low, high].
  std::vector<Batch> Holding(SerialMode kind, std::int64_t low, std::int64_t high);

  // The bodies and status of the batches of `kind`, voided ones too, whose
  // hulls meet [low, high], through the hull's index; of every batch in the
  // ledger when `kind` is empty. Unordered.
  std::vector<Span> Spans(std::optional<SerialMode> kind, std::int64_t low, std::int64_t high);

  // Browsing (store_browse.cpp): the batches that match a page's filter, the
  // page itself, every station's name, and the issued bodies per day and
  // station between two days.
  std::int64_t Count(const BatchPage& page);
  std::vector<Batch> Page(const BatchPage& page);
  std::vector<std::string> Stations();
  std::vector<DayCount> IssuedPerDay(std::string_view from_day, std::string_view to_day);
  // The number of events in the history: every change of the ledger appends
  // one, and none is ever removed, so the ledger is unchanged while it
  // stays (the highest event number would not do: on a server, events are
  // numbered when made, and may be committed out of order).
  std::int64_t EventCount();

  // Where the ledger is, for messages: the file, or the URI with its password masked.
  std::string Where() const;

 private:
  std::optional<Conflict> ConflictIn(const Progression& bodies);
  bool ChangeStatusOnce(std::int64_t id, Status from, Status to, std::string_view sha256, std::string_view reason,
                        std::optional<EventKind> event);
  std::string RefusedByRoles(std::int64_t id, Status to) const;
  std::int64_t Insert(const Batch& batch);
  void Append(const Event& event);
  std::unique_ptr<Database> database_;
  Actor actor_;
};

// Opens the ledger at `location` (location.h): a server's URI or
// key-value string, or a SQLite file. Throws LedgerError, with a message
// that says what to do, for a blank location, a SQLite file that does not
// exist (unless `for_init`, which creates it), and, unless `for_init`, a
// ledger without a schema or with one of another version: both databases'
// schemas are made by `corvane ledger init` alone. A `read_only` store
// reads and can change nothing (SQLite opened read-only, PostgreSQL in
// read-only transactions).
std::unique_ptr<Store> OpenStore(std::string_view location, bool for_init = false, bool read_only = false);

}  // namespace corvane::ledger
