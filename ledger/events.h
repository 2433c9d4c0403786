// The history of the ledger's batches: one event appended for every change
// of a batch, in the same transaction as the change, and never changed or
// removed afterwards.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "batch.h"
#include "process_identity.h"

namespace corvane::ledger {

// What happened to a batch.
enum class EventKind {
  Reserved,   // recorded before its output was written
  Issued,     // its output complete, with the SHA-256 of the bytes
  Voided,     // its bodies free again, with the reason
  Confirmed,  // issued by hand, after the run could not reach the ledger
  Imported,   // recorded issued from an existing list
  Copied,     // recorded from another ledger, with its history
};

std::string_view EventName(EventKind kind);                       // "reserved", "issued", ...
std::optional<EventKind> EventFromName(std::string_view name);    // the reverse; nothing for other texts

struct Event {
  std::int64_t id = 0;  // in the order appended
  std::int64_t batch_id = 0;
  EventKind kind = EventKind::Reserved;
  Status status = Status::Reserved;  // the batch's status after the event
  std::string time_utc;              // "2026-12-18T08:00:00Z"
  std::string station;
  std::string operator_name;
  ProcessIdentity process;  // pid 0 and empty host: not known
  std::string reason;       // why a batch was voided; where a copy came from
  std::string sha256;       // the batch's SHA-256 after the event, when known
  std::string login;        // the server's login that appended it (empty in a SQLite file); set by the server
};

// Who changes the ledger: the events record them. Empty station and
// operator stand for the batch's own (a run that reserved its batch and now
// issues or voids it).
struct Actor {
  std::string station;
  std::string operator_name;
  ProcessIdentity process = CurrentProcess();
};

struct EventFilter {
  std::string since;             // at or after this UTC time, as ListFilter's
  std::string station;           // of the event
  std::int64_t batch_id = 0;     // 0: every batch
  std::optional<EventKind> kind;
};

}  // namespace corvane::ledger
