// corvane ledger next, usage, export and import.
#pragma once

#include "arguments.h"

namespace corvane::cli {

int RunNext(const Invocation& invocation);
int RunUsage(const Invocation& invocation);
int RunExport(const Invocation& invocation);
int RunImport(const Invocation& invocation);

}  // namespace corvane::cli
