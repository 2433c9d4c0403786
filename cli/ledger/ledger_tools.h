// corvane ledger export and import (next and usage: ledger_usage.h).
#pragma once

#include "arguments.h"

namespace corvane::cli {

int RunExport(const Invocation& invocation);
int RunImport(const Invocation& invocation);

}  // namespace corvane::cli
