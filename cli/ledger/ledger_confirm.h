// corvane ledger confirm: the check that an output holds exactly a batch's
// identifiers, in order, as generate writes them, before the batch is
// marked issued with the output's SHA-256.
#pragma once

#include <string>

#include "batch.h"

namespace corvane::cli {

struct OutputCheck {
  std::string refusal;  // empty when the output is the batch's
  std::string sha256;   // of the bytes checked, when they are the batch's
};

// Reads the file `path` twice in pieces, in memory that does not grow with
// it: first for the layout that generate was given (line ends, and, where
// the batch's record lacks them, entries per line and the number of
// entries), then against the bytes that generate writes for the batch with
// that layout. Throws IoError when it cannot be read.
OutputCheck CheckBatchOutput(const ledger::Batch& batch, const std::string& path);

}  // namespace corvane::cli
