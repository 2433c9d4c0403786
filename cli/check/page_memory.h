// Large blocks of memory straight from the operating system. On Linux they
// are mapped pages that may be backed by 2 MiB pages (each first touch of a
// page costs a fault, and there are 512 times fewer of them), grown by
// remapping rather than copying; elsewhere the C heap.
#pragma once

#include <cstddef>

namespace corvane::cli {

// `bytes` (> 0) of memory, or nullptr. Pages not yet written cost no memory.
void* MapPages(std::size_t bytes);

// The block at `pages` (from MapPages, `old_bytes` long) made `new_bytes`
// long, its first bytes kept; nullptr, and the block as it was, if the
// memory cannot be had.
void* RemapPages(void* pages, std::size_t old_bytes, std::size_t new_bytes);

// Gives the block back (nullptr: nothing).
void UnmapPages(void* pages, std::size_t bytes);

}  // namespace corvane::cli
