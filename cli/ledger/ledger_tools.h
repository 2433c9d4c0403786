// corvane ledger export and import (next and usage: ledger_usage.h).
#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include "arguments.h"
#include "store.h"

namespace corvane::cli {

int RunExport(const Invocation& invocation);
// What `corvane ledger export` with `options` writes: its batches (throws
// LedgerError for a batch number not in the ledger), then their bytes,
// given to `write` in pieces.
std::vector<ledger::Batch> ExportedBatches(ledger::Store& store, const LedgerOptions& options);
void WriteExport(const std::vector<ledger::Batch>& batches, const LedgerOptions& options,
                 const std::function<void(std::string_view)>& write);
int RunImport(const Invocation& invocation);

}  // namespace corvane::cli
