// The bodies of a batch as an arithmetic progression of integers in the
// kind's radix, and the exact test of whether two batches share a body.
#pragma once

#include <cstdint>
#include <optional>

#include "serial_mode.h"

namespace corvane::ledger {

// first, first + step, ..., first + (count - 1) * step: the distinct bodies of
// a batch as integers (an IMEI body below 10^14, a MEID body below 16^14).
struct Progression {
  SerialMode kind = SerialMode::Imei;
  std::int64_t first = 0;
  std::int64_t step = 0;   // signed; any value when count is 1
  std::int64_t count = 1;  // at least 1; below 1 counts as 1
};
// The functions below are exact for every progression whose bodies all fit
// in 64 signed bits, beyond the identifier space too.

// The last body: first + (count - 1) * step.
std::int64_t LastOf(const Progression& p);

// The first-to-last interval, both ends included, low <= high.
struct Hull {
  std::int64_t low = 0;
  std::int64_t high = 0;
};
Hull HullOf(const Progression& p);

// The smallest body that both progressions hold, or nothing when they share
// none. Progressions of different kinds never share a body.
std::optional<std::int64_t> FirstShared(const Progression& a, const Progression& b);

}  // namespace corvane::ledger
