// What generate and the ledger commands share: which ledger, who and where,
// the batch of a generate request, and the messages of a refusal.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "arguments.h"
#include "reservation.h"
#include "store.h"

namespace corvane::cli {

// The output's name recorded for a batch written to standard output.
inline constexpr std::string_view kStandardOutputName = "(standard output)";

// The ledger named by --ledger or else CORVANE_LEDGER; nothing when
// neither is given. Throws LedgerError (exit 2) when the one given is blank:
// an empty --ledger or CORVANE_LEDGER must not quietly mean no ledger.
std::optional<std::string> LedgerLocation(const LedgerOptions& options);

// Opens the ledger of the options; throws LedgerError (exit 2).
std::unique_ptr<ledger::Store> OpenLedger(const LedgerOptions& options, bool for_init = false);

// --since as the ledger records times (utc_time.h), empty when not given.
// Throws LedgerError (exit 2) for a text that names no time in a known zone.
std::string SinceOf(const LedgerOptions& options);

// The station and operator to record: the options, else the host and login names.
std::string StationOf(const LedgerOptions& options);
std::string OperatorOf(const LedgerOptions& options);

// The batch that generate would write for `invocation` (kind, bodies,
// copies, who, where, when, the output's name), or the refusal of the
// identifier space: a body outside it, or a crossing of prefixes without
// --cross-prefix. No batch (and no refusal) when it writes no identifier.
using RequestedBatch = ledger::RequestedBatch;
RequestedBatch BatchOfRequest(const Invocation& invocation);

// "refused: ...": the message of a conflict, naming the other batch's
// number, status, station, operator, time, first and last identifier and
// one identifier that both would hold.
std::string ConflictMessage(const ledger::Conflict& conflict);

// A batch on one line, for list, and in full, for show.
std::string BatchLine(const ledger::Batch& batch);
std::string BatchDetails(const ledger::Batch& batch);

}  // namespace corvane::cli
