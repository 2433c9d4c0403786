// The duplicate finder's store: entries (a mixed key and an input index)
// sorted into buckets by the top bits of their keys, every bucket a list of
// blocks of 1024 entries taken one after another from large segments, so
// that the memory in use is dense whatever the number of buckets.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace corvane::cli {

// A body's mixed key in two halves and its input index: 12 bytes.
struct Entry {
  std::uint32_t low;
  std::uint32_t high;
  std::uint32_t index;
};
static_assert(sizeof(Entry) == 12);

inline constexpr int kBlockShift = 10;
inline constexpr std::size_t kBlockEntries = std::size_t{1} << kBlockShift;

// Hands out blocks from segments of pages (page_memory.h), each segment
// half as large as all before it, at least 2 MiB. Used by one thread.
class BlockPool {
 public:
  // `expected`: how many entries the pool's blocks will likely hold; the
  // first segment takes them all.
  explicit BlockPool(std::uint64_t expected = 0);
  ~BlockPool();
  BlockPool(const BlockPool&) = delete;
  BlockPool& operator=(const BlockPool&) = delete;

  // Room for kBlockEntries entries; std::bad_alloc if none can be had.
  Entry* NewBlock();

 private:
  struct Segment {
    void* pages;
    std::size_t bytes;
  };
  std::vector<Segment> segments_;
  std::size_t next_bytes_;
  std::size_t total_bytes_ = 0;
  Entry* next_ = nullptr;
  Entry* end_ = nullptr;
};

struct Bucket {
  std::vector<Entry*> blocks;
  std::size_t size = 0;

  Entry& operator[](std::size_t i) { return blocks[i >> kBlockShift][i & (kBlockEntries - 1)]; }

  void push_back(const Entry& entry, BlockPool& pool) {
    if (size == blocks.size() << kBlockShift) blocks.push_back(pool.NewBlock());
    (*this)[size++] = entry;
  }
};

}  // namespace corvane::cli
