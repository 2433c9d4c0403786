// Writes output chunks, on a second thread where the process may run on more
// than one processor, so that producing the next chunk overlaps writing the
// one before. At most two chunks exist at a time: the one being written and
// the one being filled. On a single processor a second thread overlaps
// nothing and only adds switches between the threads, so each chunk is then
// written at once, while it is still in the processor's cache. Both
// programs write their generated and completed files through it.
#pragma once

#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace corvane {

// How many processors the process may run on (its affinity), at least 1.
unsigned UsableProcessors();

class ChunkWriter {
 public:
  // Writes all of a chunk, or throws.
  using Write = std::function<void(std::string_view chunk)>;

  enum class Threads {
    kAuto,    // a second thread when UsableProcessors() > 1
    kSecond,  // always a second thread
    kSame,    // every chunk written by Submit() itself
  };

  explicit ChunkWriter(Write write, Threads threads = Threads::kAuto);
  ChunkWriter(const ChunkWriter&) = delete;
  ChunkWriter& operator=(const ChunkWriter&) = delete;
  ~ChunkWriter();

  // Hands `chunk` over for writing and leaves an empty buffer in its place.
  // Waits while the previous chunk is still being written; throws the
  // exception of an earlier write, or of this one when it is written here.
  void Submit(std::string& chunk);

  // Waits until every chunk has been written; throws the exception of a
  // write.
  void Finish();

  // Whether chunks go to a second thread.
  bool threaded() const { return thread_.joinable(); }

 private:
  void Run();

  Write write_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::string pending_;       // written by the thread while has_pending_
  bool has_pending_ = false;
  bool closing_ = false;
  std::exception_ptr error_;
  std::thread thread_;
};

}  // namespace corvane
