// Each body becomes a 60-bit key (body_key.h), mixed, and goes with its
// input index into one of 256 buckets by the top bits of the mixed key, so
// every bucket holds its bodies in input order. A report then looks at each
// bucket on its own, on as many threads as the machine has: a hash table of
// the bucket's first occurrences finds every later copy, which is rewritten
// in its own slot as the pair (its index, the first's index), and the pairs
// are moved to the front of the bucket. The buckets' pairs, each in input
// order, are merged into one input order and their indices turned back into
// places.
#include "duplicate_finder.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <exception>
#include <mutex>
#include <queue>
#include <stdexcept>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "body_key.h"
#include "characters.h"
#include "growing_buffer.h"
#include "place_list.h"

namespace corvane::cli {
namespace {

constexpr int kBucketBits = 8;
constexpr std::size_t kBuckets = std::size_t{1} << kBucketBits;

// A body: its mixed key in two halves and its input index; 12 bytes. Once a
// report has found it to be a copy, the pair (index, first's index), marked
// by the top bit of `high`, which no key reaches.
struct Entry {
  std::uint32_t low;
  std::uint32_t high;
  std::uint32_t index;
};
static_assert(sizeof(Entry) == 12);

constexpr std::uint32_t kPairMark = 0x80000000u;

std::uint64_t KeyOf(const Entry& e) { return std::uint64_t{e.high} << 32 | e.low; }

// Finds the copies inside one bucket and moves their pairs to its front;
// returns how many there are. `table` is the worker's own, reused from
// bucket to bucket: entry + 1 of the first occurrences, 0 where empty.
std::size_t FindCopies(Entry* entries, std::size_t count, std::size_t typical, std::vector<std::uint32_t>& table) {
  if (count < 2) return 0;
  // Sized for a bucket as full as buckets usually are, grown when a bucket
  // holds many more distinct keys than that; many copies of one key take a
  // single slot.
  std::size_t capacity = std::bit_ceil(2 * std::min(count, typical) + 16);
  table.assign(capacity, 0);
  std::size_t used = 0;
  std::size_t copies = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint64_t key = KeyOf(entries[i]);
    std::size_t slot = key & (capacity - 1);
    for (;;) {
      const std::uint32_t held = table[slot];
      if (held == 0) {
        table[slot] = static_cast<std::uint32_t>(i + 1);
        if (++used * 2 > capacity) {
          capacity *= 2;
          table.assign(capacity, 0);
          for (std::size_t j = 0; j <= i; ++j) {
            if (entries[j].high & kPairMark) continue;
            std::size_t s = KeyOf(entries[j]) & (capacity - 1);
            while (table[s] != 0) s = (s + 1) & (capacity - 1);
            table[s] = static_cast<std::uint32_t>(j + 1);
          }
        }
        break;
      }
      const Entry& first = entries[held - 1];
      if (KeyOf(first) == key) {
        entries[i] = {first.index, kPairMark, entries[i].index};
        ++copies;
        break;
      }
      slot = (slot + 1) & (capacity - 1);
    }
  }
  std::size_t kept = 0;
  for (std::size_t i = 0; i < count; ++i) {
    if (entries[i].high & kPairMark) entries[kept++] = entries[i];
  }
  return kept;
}

}  // namespace

struct DuplicateFinder::State {
  SerialMode mode;
  std::uint64_t count = 0;
  std::vector<GrowingBuffer<Entry>> buckets{kBuckets};
  PlaceList places;
  // Bodies that do not pack into a key, by their number (their key's value).
  std::unordered_map<std::string, std::uint64_t> side_table;
  bool reported = false;
};

DuplicateFinder::DuplicateFinder(SerialMode mode, std::uint64_t expected) : state_(std::make_unique<State>()) {
  state_->mode = mode;
  // Room reserved ahead is address space only, but a 32-bit process has
  // little of it: there the hint counts up to a sixteenth of it.
  constexpr std::uint64_t kMostReserved = static_cast<std::size_t>(-1) / 16 / 16;
  expected = std::min(expected, std::min<std::uint64_t>(kMaxBodies, kMostReserved));
  if (expected == 0) return;
  state_->places.Reserve(expected);
  // Buckets fill evenly: a little more than a 256th each.
  const std::size_t per_bucket = static_cast<std::size_t>(expected / kBuckets + expected / kBuckets / 8 + 64);
  for (auto& bucket : state_->buckets) {
    if (!bucket.TryReserve(per_bucket)) break;
  }
}

DuplicateFinder::~DuplicateFinder() = default;

std::uint64_t DuplicateFinder::size() const { return state_->count; }

void DuplicateFinder::Add(std::string_view body, LinePlace place) {
  State& s = *state_;
  if (s.reported) throw std::logic_error("DuplicateFinder::Add after Report");
  if (s.count == kMaxBodies) throw std::length_error("too many identifiers to compare");
  std::uint64_t key;
  if (const auto packed = PackedBody(body, s.mode)) {
    key = *packed;
  } else {
    std::string identity = s.mode == SerialMode::Meid ? UpperCaseLetters(body) : std::string(body);
    const auto [where, added] = s.side_table.try_emplace(std::move(identity), s.side_table.size());
    key = TaggedKey(kSideTableTag, where->second);
  }
  s.places.Push(place);
  key = MixKey(key);
  const auto index = static_cast<std::uint32_t>(s.count++);
  s.buckets[key >> (kKeyBits - kBucketBits)].push_back(
      {static_cast<std::uint32_t>(key), static_cast<std::uint32_t>(key >> 32), index});
}

void DuplicateFinder::Report(const std::function<void(const Duplicate&)>& each) {
  State& s = *state_;
  if (s.reported) throw std::logic_error("DuplicateFinder::Report called twice");
  s.reported = true;
  s.side_table = {};  // the keys stand for the bodies from here on

  // The buckets on all threads, each thread taking the next bucket left.
  std::vector<std::size_t> copies(kBuckets, 0);
  const std::size_t typical = static_cast<std::size_t>(s.count / kBuckets) + 1;
  std::atomic<std::size_t> next{0};
  std::exception_ptr failure;
  std::mutex failure_lock;
  const auto work = [&] {
    try {
      std::vector<std::uint32_t> table;
      for (std::size_t b; (b = next.fetch_add(1)) < kBuckets;) {
        copies[b] = FindCopies(s.buckets[b].data(), s.buckets[b].size(), typical, table);
      }
    } catch (...) {
      next = kBuckets;
      const std::lock_guard lock(failure_lock);
      if (!failure) failure = std::current_exception();
    }
  };
  const std::size_t threads =
      std::clamp<std::size_t>(static_cast<std::size_t>(s.count >> 16), 1, std::max(1u, std::thread::hardware_concurrency()));
  {
    std::vector<std::jthread> helpers;
    for (std::size_t t = 1; t < threads; ++t) helpers.emplace_back(work);
    work();
  }
  if (failure) std::rethrow_exception(failure);

  // Every bucket keeps only its pairs, in input order; merge them.
  for (std::size_t b = 0; b < kBuckets; ++b) {
    s.buckets[b].Truncate(copies[b]);
  }
  using Head = std::pair<std::uint32_t, std::uint32_t>;  // (index, bucket)
  std::priority_queue<Head, std::vector<Head>, std::greater<>> heads;
  std::vector<std::size_t> position(kBuckets, 0);
  for (std::size_t b = 0; b < kBuckets; ++b) {
    if (copies[b] != 0) heads.emplace(s.buckets[b][0].index, static_cast<std::uint32_t>(b));
  }
  PlaceList::Reader at_places(s.places);
  PlaceList::Reader first_places(s.places);
  while (!heads.empty()) {
    const std::uint32_t b = heads.top().second;
    heads.pop();
    const Entry& pair = s.buckets[b][position[b]];
    each(Duplicate{at_places.At(pair.index), first_places.At(pair.low)});
    if (++position[b] < copies[b]) heads.emplace(s.buckets[b][position[b]].index, b);
  }
}

}  // namespace corvane::cli
