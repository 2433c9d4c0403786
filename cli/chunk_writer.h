// Writes output chunks on a second thread, so that producing the next chunk
// overlaps writing the one before. At most two chunks exist at a time: the
// one being written and the one being filled.
#pragma once

#include <condition_variable>
#include <exception>
#include <mutex>
#include <string>
#include <thread>

#include "file_io.h"

namespace corvane::cli {

class ChunkWriter {
 public:
  explicit ChunkWriter(OutputFile& output);
  ChunkWriter(const ChunkWriter&) = delete;
  ChunkWriter& operator=(const ChunkWriter&) = delete;
  ~ChunkWriter();

  // Hands `chunk` over for writing and leaves an empty buffer in its place.
  // Waits while the previous chunk is still being written; throws the
  // IoError of an earlier write.
  void Submit(std::string& chunk);

  // Waits until every chunk has been written; throws the IoError of a write.
  void Finish();

 private:
  void Run();

  OutputFile& output_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::string pending_;       // written by the thread while has_pending_
  bool has_pending_ = false;
  bool closing_ = false;
  std::exception_ptr error_;
  std::thread thread_;
};

}  // namespace corvane::cli
