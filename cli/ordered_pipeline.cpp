#include "ordered_pipeline.h"

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace corvane::cli {
namespace {

// Pieces are numbered in reading order; piece n lives in slot n % slots
// from its reading until its writing, which frees the slot for piece
// n + slots.
class Pipeline {
 public:
  Pipeline(const PipelineStages& stages, std::size_t workers)
      : stages_(stages), slots_(2 * workers) {}

  void Run(std::size_t workers) {
    std::vector<std::thread> threads;
    try {
      threads.emplace_back([this] { Guard([this] { Write(); }); });
      for (std::size_t i = 0; i < workers; ++i) threads.emplace_back([this] { Guard([this] { Transform(); }); });
      Read();
    } catch (...) {
      Stop(std::current_exception());
    }
    for (std::thread& thread : threads) thread.join();
    if (error_) std::rethrow_exception(error_);
  }

 private:
  struct Slot {
    std::string input;
    std::string output;
    bool transformed = false;
  };

  Slot& SlotOf(std::uint64_t piece) { return slots_[piece % slots_.size()]; }

  void Read() {
    for (std::uint64_t piece = 0;; ++piece) {
      {
        std::unique_lock lock(mutex_);
        slot_free_.wait(lock, [&] { return stopped_ || piece - written_ < slots_.size(); });
        if (stopped_) return;
      }
      // The slot is the reader's alone until the piece is counted as read.
      Slot& slot = SlotOf(piece);
      const bool more = stages_.read(slot.input);
      {
        std::lock_guard lock(mutex_);
        if (more) {
          read_ = piece + 1;
        } else {
          reading_done_ = true;
        }
      }
      if (more) {
        piece_read_.notify_one();
      } else {
        // Idle workers end, and the writer may have written the last piece.
        piece_read_.notify_all();
        piece_transformed_.notify_one();
        return;
      }
    }
  }

  void Transform() {
    for (;;) {
      std::uint64_t piece = 0;
      {
        std::unique_lock lock(mutex_);
        piece_read_.wait(lock, [&] { return stopped_ || claimed_ < read_ || reading_done_; });
        if (stopped_ || claimed_ == read_) return;  // stopped, or every piece taken
        piece = claimed_++;
      }
      Slot& slot = SlotOf(piece);
      slot.output.clear();
      stages_.transform(slot.input, slot.output);
      bool next_to_write = false;
      {
        std::lock_guard lock(mutex_);
        slot.transformed = true;
        next_to_write = piece == written_;
      }
      // The writer waits for no other piece.
      if (next_to_write) piece_transformed_.notify_one();
    }
  }

  void Write() {
    for (;;) {
      Slot* slot = nullptr;
      {
        std::unique_lock lock(mutex_);
        piece_transformed_.wait(lock, [&] {
          return stopped_ || (written_ < read_ && SlotOf(written_).transformed) || (reading_done_ && written_ == read_);
        });
        if (stopped_ || written_ == read_) return;
        slot = &SlotOf(written_);
      }
      stages_.write(slot->output);
      {
        std::lock_guard lock(mutex_);
        slot->transformed = false;
        ++written_;
      }
      slot_free_.notify_one();
    }
  }

  // Runs a thread's work; its exception stops the pipeline.
  template <typename Work>
  void Guard(Work work) {
    try {
      work();
    } catch (...) {
      Stop(std::current_exception());
    }
  }

  void Stop(std::exception_ptr error) {
    std::lock_guard lock(mutex_);
    if (!error_) error_ = error;
    stopped_ = true;
    slot_free_.notify_all();
    piece_read_.notify_all();
    piece_transformed_.notify_all();
  }

  const PipelineStages& stages_;
  std::vector<Slot> slots_;
  std::mutex mutex_;
  std::condition_variable slot_free_;          // the reader's
  std::condition_variable piece_read_;         // the workers'
  std::condition_variable piece_transformed_;  // the writer's
  std::uint64_t read_ = 0;     // pieces read
  std::uint64_t claimed_ = 0;  // pieces taken by a worker
  std::uint64_t written_ = 0;  // pieces written
  bool reading_done_ = false;
  bool stopped_ = false;
  std::exception_ptr error_;
};

}  // namespace

void RunOrdered(const PipelineStages& stages, std::size_t workers) {
  workers = std::max<std::size_t>(workers, 1);
  Pipeline(stages, workers).Run(workers);
}

}  // namespace corvane::cli
