// The duplicate finder's store: bodies as 8-byte entries sorted into
// buckets by the top bits of their mixed keys. An entry holds the rest of
// the key and the step from the input index of the bucket's entry before,
// so every bucket keeps its bodies in input order. Every bucket is a list of
// blocks of 1024 entries taken one after another from large segments, so
// that the memory in use is dense whatever the number of buckets.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace corvane::cli {

// The top kKeyBits - kEntryKeyBits bits of a key choose its bucket.
inline constexpr int kEntryKeyBits = 52;
inline constexpr int kStepBits = 64 - kEntryKeyBits;
inline constexpr std::uint64_t kStepMask = (std::uint64_t{1} << kStepBits) - 1;

inline constexpr int kBlockShift = 10;
inline constexpr std::size_t kBlockEntries = std::size_t{1} << kBlockShift;

// Hands out blocks of kBlockEntries entries from segments of pages
// (page_memory.h), each segment half as large as all before it, at least
// 2 MiB. Used by one thread.
class BlockPool {
 public:
  // `expected`: how many entries the pool's blocks will likely hold; the
  // first segment takes them all.
  explicit BlockPool(std::uint64_t expected = 0);
  ~BlockPool();
  BlockPool(const BlockPool&) = delete;
  BlockPool& operator=(const BlockPool&) = delete;

  // std::bad_alloc if no memory can be had.
  std::uint64_t* NewBlock();

 private:
  struct Segment {
    void* pages;
    std::size_t bytes;
  };
  std::vector<Segment> segments_;
  std::size_t next_bytes_;
  std::size_t total_bytes_ = 0;
  std::uint64_t* next_ = nullptr;
  std::uint64_t* end_ = nullptr;
};

class Bucket {
 public:
  // Appends the key's low kEntryKeyBits bits with its input index (below
  // 2^32), which is larger than that of every entry before.
  void Push(std::uint64_t key, std::uint64_t index, BlockPool& pool) {
    const std::uint64_t step = index - last_index_;  // from "none" (all ones): index + 1
    last_index_ = index;
    std::uint64_t field = step;
    if (step > kStepMask) {
      // 0 means: the index is in the list of long steps.
      field = 0;
      long_steps_.push_back(static_cast<std::uint32_t>(index));
    }
    if (size_ == blocks_.size() << kBlockShift) blocks_.push_back(pool.NewBlock());
    (*this)[size_++] = key << kStepBits | field;
  }

  std::size_t size() const { return size_; }
  // Keeps the first `size` entries.
  void Truncate(std::size_t size) { size_ = size; }
  std::uint64_t& operator[](std::size_t i) { return blocks_[i >> kBlockShift][i & (kBlockEntries - 1)]; }

  // Reads the input indices of the entries one after another, from the
  // first; each entry's index must be read before the entry is overwritten.
  class Indices {
   public:
    explicit Indices(Bucket& bucket) : bucket_(bucket) {}
    std::uint64_t Next(std::uint64_t entry) {
      const std::uint64_t field = entry & kStepMask;
      index_ = field != 0 ? index_ + field : bucket_.long_steps_[long_++];
      return index_;
    }

   private:
    Bucket& bucket_;
    std::uint64_t index_ = static_cast<std::uint64_t>(-1);
    std::size_t long_ = 0;
  };

 private:
  std::vector<std::uint64_t*> blocks_;
  std::size_t size_ = 0;
  std::uint64_t last_index_ = static_cast<std::uint64_t>(-1);
  std::vector<std::uint32_t> long_steps_;  // the indices of the entries whose field is 0, in order
};

}  // namespace corvane::cli
