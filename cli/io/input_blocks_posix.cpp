// Input blocks on POSIX systems: a regular file through a read-only mapping
// that moves on a window at a time, anything else through read().
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>

#include "input_blocks.h"

namespace corvane::cli {
namespace {

// A window of the mapping. Each costs a mapping and an unmapping, so it is
// larger than a read block; 1 MiB keeps the pages that it touches few.
constexpr std::size_t kWindowBytes = std::size_t{1} << 20;

constexpr std::string_view kShortened = "the file became shorter while it was read";

// What the SIGBUS handler knows: the window being viewed, and whether a
// page of it was gone.
std::atomic<std::uintptr_t> window_begin{0};
std::atomic<std::uintptr_t> window_end{0};
std::atomic<bool> shortened{false};
std::uintptr_t page_bytes = 4096;
struct sigaction previous_action {};

// A byte of the window that lies beyond the file's end: its page becomes a
// page of zeros, and the input counts as shortened. Any other SIGBUS goes
// on under the disposition from before: a fault comes again as the
// handler returns, a signal that was sent is sent again.
extern "C" void OnBusError(int, siginfo_t* info, void*) {
  const bool fault = info->si_code > 0;
  const auto address = reinterpret_cast<std::uintptr_t>(info->si_addr);
  if (fault && address >= window_begin.load() && address < window_end.load()) {
    void* const page = reinterpret_cast<void*>(address & ~(page_bytes - 1));
    if (mmap(page, page_bytes, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) != MAP_FAILED) {
      shortened.store(true);
      return;
    }
  }
  sigaction(SIGBUS, &previous_action, nullptr);
  if (!fault) raise(SIGBUS);
}

}  // namespace

struct InputBlocks::Mapping {
  std::uint64_t offset = 0;  // of the next byte to view
  char* window = nullptr;    // the window mapped, or null
  std::size_t window_size = 0;

  void Unmap() {
    if (window == nullptr) return;
    window_begin.store(0);
    window_end.store(0);
    munmap(window, window_size);
    window = nullptr;
  }
};

InputBlocks::InputBlocks(InputFile& input, std::size_t block_bytes)
    : input_(input), block_bytes_(block_bytes), buffer_(std::make_unique_for_overwrite<char[]>(block_bytes)) {
  struct stat st {};
  const off_t offset = lseek(input.descriptor(), 0, SEEK_CUR);
  if (fstat(input.descriptor(), &st) != 0 || !S_ISREG(st.st_mode) || offset < 0) return;
  page_bytes = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  shortened.store(false);
  struct sigaction action {};
  action.sa_sigaction = &OnBusError;
  action.sa_flags = SA_SIGINFO;
  sigemptyset(&action.sa_mask);
  if (sigaction(SIGBUS, &action, &previous_action) != 0) return;
  mapping_ = std::make_unique<Mapping>();
  mapping_->offset = static_cast<std::uint64_t>(offset);
}

InputBlocks::~InputBlocks() {
  if (!mapping_) return;
  mapping_->Unmap();
  sigaction(SIGBUS, &previous_action, nullptr);
}

bool InputBlocks::mapped() const { return mapping_ != nullptr; }

void InputBlocks::ThrowIfShortened() const {
  if (mapping_ && shortened.load()) throw IoError(input_.name(), kShortened);
}

std::string_view InputBlocks::Next() {
  if (!mapping_) return ReadBlock();
  ThrowIfShortened();
  Mapping& m = *mapping_;
  m.Unmap();
  struct stat st {};
  if (fstat(input_.descriptor(), &st) != 0) throw IoError(input_.name(), ReasonOf(errno));
  const auto size = static_cast<std::uint64_t>(st.st_size);
  // Bytes already given are no longer the file's.
  if (size < m.offset) throw IoError(input_.name(), kShortened);
  const std::uint64_t start = m.offset & ~static_cast<std::uint64_t>(page_bytes - 1);
  const std::uint64_t end = std::min<std::uint64_t>(size, start + kWindowBytes);
  void* window = MAP_FAILED;
  if (m.offset < end) {
    int flags = MAP_PRIVATE;
#ifdef MAP_POPULATE
    // The window's pages are entered at once, rather than one fault at a
    // time as they are touched.
    flags |= MAP_POPULATE;
#endif
    window = mmap(nullptr, end - start, PROT_READ, flags, input_.descriptor(), static_cast<off_t>(start));
  }
  if (window == MAP_FAILED) {
    // At the end the file had when it was looked at, or where it cannot be
    // mapped: read() takes it from here, up to wherever it ends by now.
    if (lseek(input_.descriptor(), static_cast<off_t>(m.offset), SEEK_SET) < 0) {
      throw IoError(input_.name(), ReasonOf(errno));
    }
    mapping_.reset();
    sigaction(SIGBUS, &previous_action, nullptr);
    return ReadBlock();
  }
  m.window = static_cast<char*>(window);
  m.window_size = end - start;
  window_begin.store(reinterpret_cast<std::uintptr_t>(m.window));
  window_end.store(reinterpret_cast<std::uintptr_t>(m.window) + m.window_size);
  const std::string_view view(m.window + (m.offset - start), end - m.offset);
  m.offset = end;
  return view;
}

}  // namespace corvane::cli
