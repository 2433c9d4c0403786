// Which batch holds an identifier, and where it stands in that batch's
// output: the lookup of a returns desk, for one identifier or a million.
// The identifiers are sorted and swept against the batches that the hull's
// index gives for each prefix, one query per prefix, not per identifier.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "batch.h"
#include "serial_mode.h"
#include "store.h"

namespace corvane::ledger {

// Where body number `index` (0-based, in the order written) of a batch
// stands in its output, counted from 1: the identifiers of the output, copies
// included, then lines of `columns` identifiers.
struct Place {
  std::int64_t first_entry = 0;  // the identifier's first copy among the output's identifiers
  std::int64_t last_entry = 0;   // its last copy (first_entry without copies)
  // The line and column of the first and the last copy; 0 when the batch's
  // columns are not recorded (a batch recorded before the ledger kept them).
  std::int64_t line = 0;
  std::int64_t column = 0;
  std::int64_t last_line = 0;
  std::int64_t last_column = 0;
};
Place PlaceIn(const Batch& batch, std::int64_t index);

enum class Verdict {
  Issued,         // in an issued batch
  NotIssued,      // only in reserved or voided batches
  NotInLedger,    // in no batch
  WrongCheck,     // its check character is wrong
  NotIdentifier,  // not 15 characters of an IMEI or a MEID
};
std::string_view VerdictName(Verdict verdict);  // "issued", "not issued", "not in the ledger", ...

// A batch that holds the identifier, and where.
struct Holder {
  std::size_t batch = 0;    // in LookupResult::batches
  std::int64_t index = 0;   // the body's number in the batch, 0-based
  Place place;
};

struct Lookup {
  std::string identifier;  // as given
  SerialMode kind = SerialMode::Imei;
  std::int64_t body = -1;  // the body's value; -1 when not an identifier
  Verdict verdict = Verdict::NotIdentifier;
  // For a wrong check character, the one expected.
  char expected_check = 0;
  std::vector<Holder> holders;  // oldest batch first
};

struct LookupResult {
  std::vector<Lookup> lookups;  // one for each identifier, in the order given
  std::vector<Batch> batches;   // each batch that holds any of them, once
};

// How identifiers are read: `kind` when given; otherwise 15 decimal digits
// are an IMEI, and 15 hexadecimal digits with a letter are a MEID.
//
//   "351458050000012" -> IMEI, body 35145805000001
//   "A00000000023299" -> MEID, body 0xA0000000002329 (either case)
LookupResult LookUp(Store& store, std::span<const std::string> identifiers,
                    std::optional<SerialMode> kind = std::nullopt);

}  // namespace corvane::ledger
