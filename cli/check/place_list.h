// A list of line places in increasing order, about 1.5 bytes a place: the
// step from the line before as a variable-length number (with the column,
// for a place that has one), a file change as a list of its own, and the
// full place of every 32nd entry to start reading from.
#pragma once

#include <cstdint>
#include <vector>

#include "duplicate_finder.h"
#include "growing_buffer.h"

namespace corvane::cli {

class PlaceList {
 public:
  // Room for `expected` places, if the memory can be had.
  void Reserve(std::uint64_t expected);

  // Appends `place`, which must come after the last one (a later file, a
  // later line of the same file, or a later column of the same line) and
  // have a line of 1 or more; std::invalid_argument otherwise.
  void Push(LinePlace place);

  std::uint64_t size() const { return size_; }

  // Reads places by their index, fastest when the indices mostly grow.
  class Reader {
   public:
    explicit Reader(const PlaceList& list) : list_(&list) {}
    // The place of entry `index` (index < size()).
    LinePlace At(std::uint64_t index);

   private:
    void StartAt(std::uint64_t checkpoint);
    const PlaceList* list_;
    std::uint64_t index_ = 0;     // the entry whose place is `place_`
    LinePlace place_;
    std::uint64_t offset_ = 0;    // where the step of entry index_ + 1 starts
    std::size_t file_entry_ = 0;  // files_[file_entry_] holds entry index_
    std::uint64_t next_file_start_ = 0;
    bool started_ = false;
  };

 private:
  static constexpr int kCheckpointShift = 5;  // every 32nd entry

  struct FileStart {
    std::uint64_t first_index;
    std::uint32_t file;
  };
  struct Checkpoint {
    std::uint64_t offset;  // where the step of the entry after it starts
    std::uint64_t line;
    std::uint32_t column;
  };

  std::vector<FileStart> files_;
  GrowingBuffer<std::uint8_t> steps_;
  GrowingBuffer<Checkpoint> checkpoints_;
  std::uint64_t size_ = 0;
  LinePlace last_;
};

}  // namespace corvane::cli
