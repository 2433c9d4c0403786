// corvane ledger serve.
#pragma once

#include "arguments.h"

namespace corvane::cli {

int RunServe(const Invocation& invocation);

}  // namespace corvane::cli
