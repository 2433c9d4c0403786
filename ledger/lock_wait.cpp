/*
 * Reads a lock wait in milliseconds from the environment and words it as text.
 */
#include "lock_wait.h"

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <string>

namespace corvane::ledger {

int LockWaitMs() {
  const char* text = std::getenv("CORVANE_LEDGER_LOCK_TIMEOUT_MS");
  if (text == nullptr) return kDefaultLockWaitMs;
  int value = 0;
  const char* end = text + std::strlen(text);
  const auto [stop, error] = std::from_chars(text, end, value);
  // The whole text must be a number from 1 to 600000; "50ms" gets the default.
  if (error != std::errc() || stop != end || value < 1 || value > 600000) return kDefaultLockWaitMs;
  return value;
}

const char* LockWaitText() {
  // Built once, so the returned pointer stays valid; 2000 gives "2 s", 1500 "1500 ms".
  static const std::string text = [] {
    const int ms = LockWaitMs();
    return ms % 1000 == 0 ? std::to_string(ms / 1000) + " s" : std::to_string(ms) + " ms";
  }();
  return text.c_str();
}

}  // namespace corvane::ledger
