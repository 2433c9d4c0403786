// The ledger's schema, one for both databases: the statements of each
// version, written once per dialect where the dialects differ.
#pragma once

#include <string_view>
#include <vector>

namespace corvane::ledger {

enum class Dialect { Sqlite, Postgres };

// The statements that bring a schema of version `from` (0: none) to
// `from` + 1, in order; empty when `from` is the current version.
std::vector<std::string_view> UpgradeStatements(Dialect dialect, int from);

// The columns of a batch in the order that ReadBatch-style code expects.
inline constexpr std::string_view kBatchColumns =
    "id, kind, start_body, first_body, step, body_count, copies, station, operator, recorded_utc, version, "
    "output, sha256, status, void_reason, line_columns, entries";

// The columns of an event, in the order that the store reads them.
inline constexpr std::string_view kEventColumns =
    "id, batch_id, event, status, time_utc, station, operator, process_id, host, reason, sha256, login";

// The level of a hull: the bit length of high - low, so that a hull of
// level L is less than 2^L wide (0 for a single body).
int HullLevel(long long low, long long high);

}  // namespace corvane::ledger
