/*
 * Carves equal blocks one after another from large page segments, mapping a new segment only when
 * the current one is used up and unmapping them all with the pool.
 */
#include "entry_buckets.h"

#include <algorithm>
#include <new>

#include "page_memory.h"

namespace corvane::cli {
namespace {

constexpr std::size_t kSegmentUnit = std::size_t{2} << 20;
constexpr std::size_t kBlockBytes = kBlockEntries * sizeof(std::uint64_t);

// The cap keeps the rounding up from overflowing; 0 stays 0, so the constructor applies the
// minimum itself.
std::size_t RoundToSegmentUnit(std::uint64_t bytes) {
  const std::uint64_t most = static_cast<std::size_t>(-1) / 4;
  return static_cast<std::size_t>((std::min(bytes, most) + kSegmentUnit - 1) / kSegmentUnit * kSegmentUnit);
}

}  // namespace

BlockPool::BlockPool(std::uint64_t expected)
    : next_bytes_(std::max(kSegmentUnit, RoundToSegmentUnit(expected * sizeof(std::uint64_t)))) {}

// Block pointers still held in buckets are invalid from here on.
BlockPool::~BlockPool() {
  for (const Segment& s : segments_) UnmapPages(s.pages, s.bytes);
}

std::uint64_t* BlockPool::NewBlock() {
  // Both are null at first, so the first call maps too.
  if (next_ == end_) {
    // A first segment sized from a generous hint may be more than the
    // address space can give; then smaller ones serve.
    void* pages = MapPages(next_bytes_);
    while (pages == nullptr && next_bytes_ > kSegmentUnit) {
      next_bytes_ = RoundToSegmentUnit(next_bytes_ / 2);
      pages = MapPages(next_bytes_);
    }
    if (pages == nullptr) throw std::bad_alloc();
    segments_.push_back({pages, next_bytes_});
    total_bytes_ += next_bytes_;
    next_ = static_cast<std::uint64_t*>(pages);
    end_ = next_ + next_bytes_ / kBlockBytes * kBlockEntries;
    // With 12 MiB mapped so far, the next segment is 6 MiB.
    next_bytes_ = std::max(kSegmentUnit, RoundToSegmentUnit(total_bytes_ / 2));
  }
  std::uint64_t* block = next_;
  next_ += kBlockEntries;
  return block;
}

}  // namespace corvane::cli
