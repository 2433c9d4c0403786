// One batch of the ledger: what was asked for, where and by whom, and what
// became of it. The records are kept for good; a voided batch keeps its row.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "progression.h"

namespace corvane::ledger {

enum class Status { Reserved, Issued, Voided };

std::string_view StatusName(Status status);                   // "reserved", "issued", "voided"
std::optional<Status> StatusFromName(std::string_view name);  // the reverse; nothing for other texts
std::string_view KindName(SerialMode kind);                   // "IMEI", "MEID"
std::optional<SerialMode> KindFromName(std::string_view name);

struct Batch {
  std::int64_t id = 0;  // given by the store when the batch is recorded
  Progression bodies;   // kind, first body, signed step, distinct bodies
  std::string start;    // the start body as the operator gave it
  std::int64_t copies = 1;
  // The output's layout: identifiers to a line (0: not recorded, as in a
  // batch recorded before the ledger kept it), and the identifiers written
  // in all, copies included (the last body's copies may be cut short).
  std::int64_t columns = 0;
  std::int64_t entries = 0;
  std::string station;
  std::string operator_name;
  std::string time_utc;  // "2026-12-17T15:30:00Z", when the batch was recorded
  std::string version;   // Corvane's version that recorded it
  std::string output;    // the output's name
  std::string sha256;    // of the bytes written, lower-case hexadecimal; empty until issued
  Status status = Status::Reserved;
  std::string void_reason;
};

// The identifier: the body (BodyText, identifier_space.h) with its check character.
std::string IdentifierText(SerialMode kind, std::int64_t value);

// The current time in UTC as "YYYY-MM-DDTHH:MM:SSZ".
std::string UtcNow();

}  // namespace corvane::ledger
