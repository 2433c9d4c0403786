// The process that changes the ledger, as its history records it: the
// process number and the host it runs on; and whether a process recorded
// on this host still runs, so that a supervisor can tell a live run's
// reservation from one that a killed run left behind.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace corvane::ledger {

struct ProcessIdentity {
  std::int64_t pid = 0;  // 0: not known (a record from before the history was kept)
  std::string host;      // the host name, UTF-8; empty: not known
};

// This process.
ProcessIdentity CurrentProcess();

// Whether `process` still runs: nothing when that cannot be told here (another
// host, or no process recorded). A process number may be reused by a later
// process, so "alive" means that some process of that number runs.
std::optional<bool> ProcessAlive(const ProcessIdentity& process);

}  // namespace corvane::ledger
