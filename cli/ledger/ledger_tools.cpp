/*
 * Hands the import command on to ImportLists and returns its exit status.
 */
#include "ledger_tools.h"

#include "ledger_import.h"

namespace corvane::cli {

int RunImport(const Invocation& invocation) { return ImportLists(invocation); }

}  // namespace corvane::cli
