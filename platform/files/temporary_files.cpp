// The watched temporary files: a few fixed slots, so that a signal handler
// reads them without allocating or locking.
#include <atomic>
#include <cstring>

#include "temporary_files.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace corvane {
namespace {

enum State : int { kFree, kFilling, kWatched };

struct Slot {
  std::atomic<int> state{kFree};
  char path[4096];
};

constexpr int kSlots = 8;
Slot slots[kSlots];

}  // namespace

int WatchTemporaryFile(const char* path) {
  const std::size_t length = std::strlen(path);
  if (length >= sizeof slots[0].path) return -1;
  for (int i = 0; i < kSlots; ++i) {
    int expected = kFree;
    if (!slots[i].state.compare_exchange_strong(expected, kFilling)) continue;
    std::memcpy(slots[i].path, path, length + 1);
    slots[i].state.store(kWatched);
    return i;
  }
  return -1;
}

void ForgetTemporaryFile(int slot) {
  if (slot >= 0 && slot < kSlots) slots[slot].state.store(kFree);
}

void RemoveWatchedTemporaryFiles() {
  for (Slot& slot : slots) {
    if (slot.state.load() != kWatched) continue;
#ifdef _WIN32
    DeleteFileA(slot.path);
#else
    unlink(slot.path);
#endif
  }
}

}  // namespace corvane
