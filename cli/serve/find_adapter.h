// Where pasted identifiers stand in the ledger: each one's batch and its
// line in that batch's output.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "store.h"

namespace corvane::cli::serve {

struct Found {
  enum class Verdict { Invalid, Absent, Present };
  std::string identifier;  // as pasted
  Verdict verdict = Verdict::Absent;
  std::optional<ledger::Batch> batch;
  std::int64_t line = 0;    // from 1
  std::int64_t column = 0;  // from 1
};

std::vector<Found> LookUp(ledger::Store& store, const std::vector<std::string>& identifiers);

}  // namespace corvane::cli::serve
