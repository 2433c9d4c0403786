// The free bodies of an interval among the bodies that batches take: runs
// of consecutive free bodies, found by a sweep over the batches in the
// order of their bodies. Each taken progression is visited body by body
// only where its gaps could hold a run of the length sought; elsewhere the
// sweep jumps over its whole hull. So a prefix with 100,000 batches of
// consecutive bodies costs one sort and one pass.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "progression.h"

namespace corvane::ledger {

struct FreeRun {
  std::int64_t start = 0;
  std::int64_t length = 0;  // consecutive free bodies from start, up to the interval's end
};

class FreeRuns {
 public:
  // The bodies of [low, high] that none of `taken` holds; the taken
  // progressions share no body, and may reach outside the interval.
  FreeRuns(std::span<const Progression> taken, std::int64_t low, std::int64_t high);

  // The first whole run of at least `length` free bodies (at least 1) that
  // starts at or after the end of the one found before (at first: low), or
  // none when no such run is left. `length` must not shrink from one call
  // to the next.
  std::optional<FreeRun> Next(std::int64_t length);

 private:
  struct Cursor {
    std::int64_t body;   // the next taken body of progression `index`
    std::size_t index;
    bool operator>(const Cursor& other) const { return body > other.body; }
  };
  // The lowest body of progression `index` at or after `at`, up to high_.
  std::optional<std::int64_t> FirstFrom(std::size_t index, std::int64_t at) const;
  void Push(std::size_t index, std::int64_t at);
  Cursor Pop();

  std::vector<Hull> hulls_;
  std::vector<std::int64_t> steps_;  // magnitudes, at least 1
  std::vector<Cursor> heap_;         // a min-heap on body
  std::int64_t high_ = 0;
  std::int64_t at_ = 0;              // where the search goes on
};

// The largest run of consecutive free bodies in [low, high] (0 when none).
std::int64_t LargestFreeRun(std::span<const Progression> taken, std::int64_t low, std::int64_t high);

}  // namespace corvane::ledger
