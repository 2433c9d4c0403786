/*
 * Passes each chunk to the write function, either inside Submit() or on a thread that runs Run().
 * With a thread, the two sides share one slot, pending_, guarded by mutex_ and has_pending_:
 * Submit() swaps a full buffer in, and Run() writes and empties it. A failed write is kept in
 * error_ and rethrown by later calls. The destructor drops it, so only Finish() reports a failure
 * of the last chunk.
 */
#include "chunk_writer.h"

#include <utility>

#ifdef _WIN32
#include <windows.h>
#else
#include <sched.h>
#endif

namespace corvane {

unsigned UsableProcessors() {
#ifdef _WIN32
  DWORD_PTR process = 0;
  DWORD_PTR system = 0;
  if (!GetProcessAffinityMask(GetCurrentProcess(), &process, &system)) return 1;
  unsigned count = 0;
  // Each step clears the lowest set bit, so a mask of 1011 counts three: 1011, 1010, 1000, 0.
  for (; process != 0; process &= process - 1) ++count;
#else
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) != 0) return 1;
  const auto count = static_cast<unsigned>(CPU_COUNT(&set));
#endif
  return count == 0 ? 1 : count;
}

ChunkWriter::ChunkWriter(Write write, Threads threads) : write_(std::move(write)) {
  if (threads == Threads::kSecond || (threads == Threads::kAuto && UsableProcessors() > 1)) {
    thread_ = std::thread([this] { Run(); });
  }
}

ChunkWriter::~ChunkWriter() {
  {
    std::lock_guard lock(mutex_);
    closing_ = true;
  }
  changed_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void ChunkWriter::Submit(std::string& chunk) {
  if (!thread_.joinable()) {
    // The buffer stays the caller's, with its room, for the next chunk.
    if (error_) std::rethrow_exception(error_);
    try {
      write_(chunk);
    } catch (...) {
      error_ = std::current_exception();
      throw;
    }
    chunk.clear();
    return;
  }
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return !has_pending_ || error_; });
  if (error_) std::rethrow_exception(error_);
  std::swap(pending_, chunk);  // the chunk written last comes back, emptied
  has_pending_ = true;
  lock.unlock();
  changed_.notify_all();
}

void ChunkWriter::Finish() {
  if (!thread_.joinable()) {
    if (error_) std::rethrow_exception(error_);
    return;
  }
  {
    std::lock_guard lock(mutex_);
    closing_ = true;
  }
  changed_.notify_all();
  // After the join error_ can be read without the lock, and thread_ is no longer joinable, so a
  // second Finish() returns at once.
  thread_.join();
  if (error_) std::rethrow_exception(error_);
}

void ChunkWriter::Run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return has_pending_ || closing_; });
    // Closing ends the loop only when the slot is empty, so a chunk handed over before Finish() is
    // still written.
    if (!has_pending_) return;
    // Submit() does not touch pending_ while has_pending_ is set.
    lock.unlock();
    std::exception_ptr error;
    try {
      write_(pending_);
    } catch (...) {
      error = std::current_exception();
    }
    lock.lock();
    pending_.clear();
    has_pending_ = false;
    error_ = error;
    changed_.notify_all();
    if (error_) return;
  }
}

}  // namespace corvane
