// How much of each prefix (the TAC of an IMEI, the manufacturer code of a
// MEID) the ledger's batches take: the one definition of "used" that
// `corvane ledger usage`, `ledger next` and the web view share.
//
// A body is taken while a reserved or issued batch holds it; a voided
// batch takes nothing. So, under each prefix:
//
//   issued + reserved + free == size        (used = issued + reserved)
//
// and `voided` counts the bodies of the voided batches there, apart: a
// voided body is free again, and may lie in a later batch too.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "serial_mode.h"

namespace corvane::ledger {

class Store;

struct PrefixUsage {
  SerialMode kind = SerialMode::Imei;
  std::int64_t prefix = 0;      // its value; PrefixText(kind, prefix) gives its 8 characters
  std::int64_t size = 0;        // bodies under the prefix: BodiesPerPrefix(kind)
  std::int64_t issued = 0;      // bodies of issued batches
  std::int64_t reserved = 0;    // bodies of reserved batches
  std::int64_t voided = 0;      // bodies of voided batches (not taken; may be counted above too)
  std::int64_t free = 0;        // size - issued - reserved
  std::int64_t largest_free_run = 0;     // the most consecutive free bodies
  std::optional<std::int64_t> next_free;  // the lowest free body; none when every body is taken

  std::int64_t used() const { return issued + reserved; }
  // The share used in tenths of a percent, truncated, never rounded up:
  // 999,999 of 1,000,000 is 999 (99.9 %); 100.0 % only when full.
  std::int64_t UsedPerMille() const;
  // "99.9 %": UsedPerMille as text.
  std::string UsedPercentText() const;
  // Whether the prefix is worth a warning: 90 % or more used, exactly.
  bool Warned() const;
};

// Which prefixes UsageOf reports: all that any batch reaches, or those of
// one kind, or one prefix (reported even when no batch reaches it).
struct UsageQuery {
  std::optional<SerialMode> kind;
  std::optional<std::int64_t> prefix;  // with kind
};

// The usage of every prefix that a batch (of any status) reaches, by kind
// (IMEI first) and prefix. Reads the ledger; throws LedgerError.
std::vector<PrefixUsage> UsageOf(Store& store, const UsageQuery& query = {});

// The lowest start of `count` consecutive free bodies under `prefix`, or
// none when no such run is left. Reads the ledger; throws LedgerError.
std::optional<std::int64_t> NextFreeStart(Store& store, SerialMode kind, std::int64_t prefix, std::int64_t count);

}  // namespace corvane::ledger
