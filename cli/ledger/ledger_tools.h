// corvane ledger next, usage, export and import.
#pragma once

#include <functional>
#include <string_view>

#include "arguments.h"
#include "store.h"

namespace corvane::cli {

int RunNext(const Invocation& invocation);
int RunUsage(const Invocation& invocation);
int RunExport(const Invocation& invocation);
// The bytes of `corvane ledger export` with `options`, given to `write` in pieces.
void WriteExport(ledger::Store& store, const LedgerOptions& options,
                 const std::function<void(std::string_view)>& write);
int RunImport(const Invocation& invocation);

}  // namespace corvane::cli
