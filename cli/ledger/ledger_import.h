// corvane ledger import: existing lists of identifiers recorded as issued
// batches, runs of evenly spaced bodies as one progression each.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "arguments.h"
#include "progression.h"

namespace corvane::cli {

// Where an identifier stands in its list: its line, and its column when
// the line holds several (0: the line read whole), as `check` names places.
struct ListPlace {
  std::uint32_t line = 0;
  std::uint32_t column = 0;
};

// A run of bodies read from one file: its progression and the place of
// each of its bodies.
struct ImportRun {
  ledger::Progression bodies;
  std::vector<ListPlace> places;
};

// Splits the bodies of one list, in the order read, into runs: each body
// that follows the one before by the run's step (the first two set it)
// and under the same prefix extends the run; a body equal to the one before
// is a copy and is skipped. `places` gives each body's place.
std::vector<ImportRun> RunsOf(SerialMode kind, const std::vector<std::int64_t>& bodies,
                              const std::vector<ListPlace>& places);

// "FILE:LINE" or "FILE:LINE:COLUMN".
std::string PlaceText(const std::string& file, ListPlace place);

int ImportLists(const Invocation& invocation);

}  // namespace corvane::cli
