// corvane ledger next and usage: the free and used bodies under each
// prefix, as the ledger library counts them (usage.h).
#pragma once

#include "arguments.h"

namespace corvane::cli {

int RunNext(const Invocation& invocation);
int RunUsage(const Invocation& invocation);

}  // namespace corvane::cli
