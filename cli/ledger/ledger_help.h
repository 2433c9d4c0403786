// The help texts of `corvane ledger` and of each of its actions.
#pragma once

#include <string_view>

#include "ledger_arguments.h"

namespace corvane::cli {

std::string_view LedgerHelp();
std::string_view LedgerActionHelp(LedgerAction action);

}  // namespace corvane::cli
