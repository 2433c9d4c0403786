/*
 * Passes chunks from a producer to one background thread, which hands each to a callback while the
 * producer fills the next. A single pending slot, guarded by a mutex, makes Submit wait while a
 * chunk is being written. An exception from the callback ends the thread and is rethrown by Submit
 * or Finish.
 */
#include "chunk_writer.h"

#include <utility>

namespace corvane {

// The thread may enter Run at once, so the members that Run uses must be declared before thread_.
ChunkWriter::ChunkWriter(Write write) : write_(std::move(write)), thread_([this] { Run(); }) {}

ChunkWriter::~ChunkWriter() {
  {
    std::lock_guard lock(mutex_);
    closing_ = true;
  }
  changed_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void ChunkWriter::Submit(std::string& chunk) {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return !has_pending_ || error_; });
  if (error_) std::rethrow_exception(error_);
  std::swap(pending_, chunk);  // the chunk written last comes back, emptied
  has_pending_ = true;
  lock.unlock();
  changed_.notify_all();
}

void ChunkWriter::Finish() {
  {
    std::lock_guard lock(mutex_);
    closing_ = true;
  }
  changed_.notify_all();
  thread_.join();
  // The join has ended the thread, so error_ is read without the lock.
  if (error_) std::rethrow_exception(error_);
}

void ChunkWriter::Run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return has_pending_ || closing_; });
    // A pending chunk goes before closing_, so the last one is still written.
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
