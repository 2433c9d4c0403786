#include "page_memory.h"

#include <cstdlib>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace corvane::cli {

#if defined(__linux__)

namespace {

constexpr std::size_t kLargePage = std::size_t{2} << 20;

// Large pages for blocks that can fill one; the advice is only a wish, and
// where the system declines it the small pages serve.
void AdviseLargePages(void* pages, std::size_t bytes) {
  if (bytes >= kLargePage) madvise(pages, bytes, MADV_HUGEPAGE);
}

}  // namespace

void* MapPages(std::size_t bytes) {
  void* pages = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (pages == MAP_FAILED) return nullptr;
  AdviseLargePages(pages, bytes);
  return pages;
}

void* RemapPages(void* pages, std::size_t old_bytes, std::size_t new_bytes) {
  if (pages == nullptr) return MapPages(new_bytes);
  void* moved = mremap(pages, old_bytes, new_bytes, MREMAP_MAYMOVE);
  if (moved == MAP_FAILED) return nullptr;
  AdviseLargePages(moved, new_bytes);
  return moved;
}

void UnmapPages(void* pages, std::size_t bytes) {
  if (pages != nullptr) munmap(pages, bytes);
}

#else

void* MapPages(std::size_t bytes) { return std::malloc(bytes); }

void* RemapPages(void* pages, std::size_t, std::size_t new_bytes) { return std::realloc(pages, new_bytes); }

void UnmapPages(void* pages, std::size_t) { std::free(pages); }

#endif

}  // namespace corvane::cli
