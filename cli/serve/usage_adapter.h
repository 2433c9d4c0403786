// The usage of each prefix that holds a batch, as the overview page and its
// JSON show it: issued, reserved, voided and free bodies, the largest free
// run and the lowest free body.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "serial_mode.h"
#include "store.h"

namespace corvane::cli::serve {

struct PrefixUsage {
  SerialMode kind = SerialMode::Imei;
  std::int64_t prefix = 0;
  std::int64_t size = 0;  // bodies under the prefix
  std::int64_t issued = 0;
  std::int64_t reserved = 0;
  std::int64_t voided = 0;
  std::int64_t free = 0;
  std::int64_t largest_free_run = 0;
  std::optional<std::int64_t> next_free;  // the lowest free body; none when full
};

// From the lowest kind and prefix to the highest.
std::vector<PrefixUsage> UsageOf(ledger::Store& store);

// Usage from this share on is warned about.
inline constexpr double kWarnShare = 0.9;
bool Warned(const PrefixUsage& usage);

}  // namespace corvane::cli::serve
