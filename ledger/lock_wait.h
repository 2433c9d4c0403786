// How long a station waits for the lock that another holds before it gives
// up with "the ledger is busy": 5 s, or CORVANE_LEDGER_LOCK_TIMEOUT_MS
// milliseconds (1 to 600000), for SQLite's busy timeout and PostgreSQL's
// lock_timeout alike. Tests set it short.
#pragma once

namespace corvane::ledger {

inline constexpr int kDefaultLockWaitMs = 5000;

// The wait in milliseconds: the environment's value when it is a whole
// number in range, else the default.
int LockWaitMs();

// "5 s", "250 ms": the wait for messages.
const char* LockWaitText();

}  // namespace corvane::ledger
