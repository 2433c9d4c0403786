// corvane ledger import: existing lists of identifiers recorded as issued
// batches, runs of evenly spaced bodies as one progression each.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "arguments.h"
#include "progression.h"

namespace corvane::cli {

// A run of bodies read from one file: its progression and the line of
// each of its bodies.
struct ImportRun {
  ledger::Progression bodies;
  std::vector<std::uint32_t> lines;
};

// Splits the bodies of one list, in the order read, into runs: each body
// that follows the one before by the run's step (the first two set it)
// and under the same prefix extends the run; a body equal to the one before
// is a copy and is skipped. `lines` gives each body's line.
std::vector<ImportRun> RunsOf(SerialMode kind, const std::vector<std::int64_t>& bodies,
                              const std::vector<std::uint32_t>& lines);

int ImportLists(const Invocation& invocation);

}  // namespace corvane::cli
