// Each body becomes a 60-bit key (body_key.h), mixed, and goes with its
// input index into one of 256 buckets by the top 8 bits of the mixed key
// (entry_buckets.h: 8 bytes an entry), so every bucket holds its bodies in
// input order. Adding only fills a batch; full batches are sorted into the
// buckets by worker threads, each owning a range of buckets, while the
// caller goes on reading (the first writes to fresh memory are the slow
// part, and they happen there). A report then looks at each bucket on its
// own, on all threads: a hash table of the bucket's first occurrences finds
// every later copy, which is rewritten in its own slot as the pair (its
// index, the first's index), and the pairs are moved to the front of the
// bucket. The buckets'
// pairs, each in input order, are merged into one input order and their
// indices turned back into places.
#include "duplicate_finder.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <condition_variable>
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
#include "entry_buckets.h"
#include "growing_buffer.h"
#include "place_list.h"

namespace corvane::cli {
namespace {

constexpr int kBucketBits = kKeyBits - kEntryKeyBits;
constexpr std::size_t kBuckets = std::size_t{1} << kBucketBits;
static_assert(kBuckets == 256);

// Bodies are handed to the workers this many at a time.
constexpr std::size_t kBatch = std::size_t{1} << 16;

// The most threads that sort batches into buckets: first writes to fresh
// pages do not get faster with more.
constexpr unsigned kMostWorkers = 4;

// A batch: mixed keys of the bodies with input indices from `first_index` on.
struct Batch {
  GrowingBuffer<std::uint64_t> keys;
  std::uint64_t first_index = 0;
};

std::size_t BucketOf(std::uint64_t key) { return static_cast<std::size_t>(key >> kEntryKeyBits); }

// A worker's part of the buckets, and the pool their blocks come from.
struct Shard {
  Shard(std::size_t first_bucket, std::size_t last_bucket, std::uint64_t expected)
      : first(first_bucket), last(last_bucket), pool(expected) {}
  std::size_t first;
  std::size_t last;
  BlockPool pool;
};

void Distribute(const Batch& batch, Shard& shard, std::vector<Bucket>& buckets) {
  constexpr std::uint64_t kRest = (std::uint64_t{1} << kEntryKeyBits) - 1;
  std::uint64_t index = batch.first_index;
  for (const std::uint64_t key : batch.keys) {
    const std::size_t b = BucketOf(key);
    if (b >= shard.first && b < shard.last) buckets[b].Push(key & kRest, index, shard.pool);
    ++index;
  }
}

// What a thread needs to look into a bucket, reused from bucket to bucket.
struct Scratch {
  std::vector<std::uint32_t> table;  // position + 1 of first occurrences, 0 where empty
  std::vector<std::uint32_t> index;  // of every entry; kCopy for the copies
};

// No body has this input index (DuplicateFinder::kMaxBodies).
constexpr std::uint32_t kCopy = 0xFFFFFFFFu;

// Finds the copies inside one bucket: each is rewritten in its slot as the
// pair (its index << 32 | the first's index), and the pairs are moved to the
// front of the bucket, in input order; returns how many there are.
std::size_t FindCopies(Bucket& bucket, std::size_t typical, Scratch& scratch) {
  const std::size_t count = bucket.size();
  if (count < 2) return 0;
  // Sized for a bucket as full as buckets usually are, grown when a bucket
  // holds many more distinct keys than that; many copies of one key take a
  // single slot.
  std::size_t capacity = std::bit_ceil(2 * std::min(count, typical) + 16);
  std::vector<std::uint32_t>& table = scratch.table;
  std::vector<std::uint32_t>& index = scratch.index;
  table.assign(capacity, 0);
  index.resize(count);
  std::size_t used = 0;
  Bucket::Indices indices(bucket);
  // The table slots of the entries a little ahead are asked for early: in a
  // large bucket the table does not fit the cache.
  constexpr std::size_t kAhead = 8;
  for (std::size_t i = 0; i < count; ++i) {
    if (i + kAhead < count) __builtin_prefetch(&table[(bucket[i + kAhead] >> kStepBits) & (capacity - 1)]);
    std::uint64_t& entry = bucket[i];
    index[i] = static_cast<std::uint32_t>(indices.Next(entry));
    const std::uint64_t key = entry >> kStepBits;
    std::size_t slot = key & (capacity - 1);
    for (;;) {
      const std::uint32_t held = table[slot];
      if (held == 0) {
        table[slot] = static_cast<std::uint32_t>(i + 1);
        if (++used * 2 > capacity) {
          capacity *= 2;
          table.assign(capacity, 0);
          for (std::size_t j = 0; j <= i; ++j) {
            if (index[j] == kCopy) continue;
            std::size_t s = (bucket[j] >> kStepBits) & (capacity - 1);
            while (table[s] != 0) s = (s + 1) & (capacity - 1);
            table[s] = static_cast<std::uint32_t>(j + 1);
          }
        }
        break;
      }
      if (bucket[held - 1] >> kStepBits == key) {
        entry = std::uint64_t{index[i]} << 32 | index[held - 1];
        index[i] = kCopy;
        break;
      }
      slot = (slot + 1) & (capacity - 1);
    }
  }
  std::size_t kept = 0;
  for (std::size_t i = 0; i < count; ++i) {
    if (index[i] == kCopy) bucket[kept++] = bucket[i];
  }
  bucket.Truncate(kept);
  return kept;
}

// Runs `work` on `threads` threads (this one among them) and rethrows the
// first exception any of them threw.
template <typename Work>
void OnThreads(std::size_t threads, Work work) {
  std::exception_ptr failure;
  std::mutex lock;
  const auto guarded = [&] {
    try {
      work();
    } catch (...) {
      const std::lock_guard hold(lock);
      if (!failure) failure = std::current_exception();
    }
  };
  {
    std::vector<std::jthread> helpers;
    for (std::size_t t = 1; t < threads; ++t) helpers.emplace_back(guarded);
    guarded();
  }
  if (failure) std::rethrow_exception(failure);
}

}  // namespace

struct DuplicateFinder::State {
  ~State() { StopWorkers(); }

  // Sorts the filled batch into the buckets: hands it to the workers (and
  // starts them the first time) or, without workers, does it here.
  void HandOver();
  void WaitForWorkers();
  void StopWorkers();
  void Work(std::size_t shard);

  SerialMode mode = SerialMode::Imei;
  std::uint64_t expected = 0;
  std::uint64_t count = 0;
  bool reported = false;
  PlaceList places;
  // Bodies that do not pack into a key, by their number (their key's value).
  std::unordered_map<std::string, std::uint64_t> side_table;
  std::vector<Bucket> buckets{kBuckets};
  std::vector<std::unique_ptr<Shard>> shards;
  Batch filling;

  // The workers and the batch they read.
  Batch handed;
  std::mutex lock;
  std::condition_variable wake;
  std::condition_variable done;
  std::uint64_t generation = 0;
  std::size_t busy = 0;
  bool stopping = false;
  std::exception_ptr failure;
  std::vector<std::thread> workers;
};

void DuplicateFinder::State::HandOver() {
  if (shards.empty()) {
    // Workers pay once the input is large enough to fill a batch.
    const unsigned threads = count >= kBatch ? std::min(kMostWorkers, std::thread::hardware_concurrency()) : 1;
    const std::size_t n = std::max(1u, threads);
    for (std::size_t k = 0; k < n; ++k) {
      shards.push_back(std::make_unique<Shard>(kBuckets * k / n, kBuckets * (k + 1) / n, expected / n));
    }
    if (n > 1) {
      if (!handed.keys.TryReserve(kBatch)) throw std::bad_alloc();
      for (std::size_t k = 0; k < n; ++k) workers.emplace_back(&State::Work, this, k);
    }
  }
  if (workers.empty()) {
    Distribute(filling, *shards[0], buckets);
  } else {
    WaitForWorkers();
    std::swap(filling, handed);
  }
  filling.keys.Truncate(0);
  filling.first_index = count;
  if (workers.empty()) return;
  {
    const std::lock_guard hold(lock);
    ++generation;
    busy = workers.size();
  }
  wake.notify_all();
}

void DuplicateFinder::State::WaitForWorkers() {
  std::unique_lock hold(lock);
  done.wait(hold, [&] { return busy == 0; });
  if (failure) std::rethrow_exception(failure);
}

void DuplicateFinder::State::StopWorkers() {
  {
    const std::lock_guard hold(lock);
    stopping = true;
  }
  wake.notify_all();
  for (std::thread& worker : workers) worker.join();
  workers.clear();
}

void DuplicateFinder::State::Work(std::size_t shard) {
  std::uint64_t seen = 0;
  for (;;) {
    {
      std::unique_lock hold(lock);
      wake.wait(hold, [&] { return stopping || generation != seen; });
      if (stopping) return;
      seen = generation;
    }
    try {
      Distribute(handed, *shards[shard], buckets);
    } catch (...) {
      const std::lock_guard hold(lock);
      if (!failure) failure = std::current_exception();
    }
    const std::lock_guard hold(lock);
    if (--busy == 0) done.notify_one();
  }
}

DuplicateFinder::DuplicateFinder(SerialMode mode, std::uint64_t expected) : state_(std::make_unique<State>()) {
  state_->mode = mode;
  // Room reserved ahead is address space only, but a 32-bit process has
  // little of it: there the hint counts up to a sixteenth of it.
  constexpr std::uint64_t kMostReserved = static_cast<std::size_t>(-1) / 16 / 16;
  state_->expected = std::min(expected, std::min<std::uint64_t>(kMaxBodies, kMostReserved));
  state_->places.Reserve(state_->expected);
  state_->filling.keys.TryReserve(kBatch);
}

DuplicateFinder::~DuplicateFinder() = default;

std::uint64_t DuplicateFinder::size() const { return state_->count; }

void DuplicateFinder::Add(std::string_view body, LinePlace place) {
  State& s = *state_;
  if (s.reported) throw std::logic_error("DuplicateFinder::Add after Report");
  if (s.count == kMaxBodies) throw std::length_error("too many identifiers to compare");
  std::uint64_t key = PackedBody(body, s.mode);
  if (key == kNotPacked) {
    std::string identity = s.mode == SerialMode::Meid ? UpperCaseLetters(body) : std::string(body);
    const auto [where, added] = s.side_table.try_emplace(std::move(identity), s.side_table.size());
    key = TaggedKey(kSideTableTag, where->second);
  }
  s.places.Push(place);
  s.filling.keys.push_back(MixKey(key));
  ++s.count;
  if (s.filling.keys.size() == kBatch) s.HandOver();
}

void DuplicateFinder::Report(const std::function<void(const Duplicate&)>& each) {
  State& s = *state_;
  if (s.reported) throw std::logic_error("DuplicateFinder::Report called twice");
  s.reported = true;
  s.side_table = {};  // the keys stand for the bodies from here on
  s.HandOver();
  if (!s.workers.empty()) s.WaitForWorkers();
  s.StopWorkers();
  s.filling.keys.Release();
  s.handed.keys.Release();

  // The buckets on all threads, each thread taking the next bucket left.
  std::vector<std::size_t> copies(kBuckets, 0);
  const std::size_t typical = static_cast<std::size_t>(s.count / kBuckets) + 1;
  std::atomic<std::size_t> next{0};
  const std::size_t threads = std::clamp<std::size_t>(static_cast<std::size_t>(s.count >> 16), 1,
                                                      std::max(1u, std::thread::hardware_concurrency()));
  OnThreads(threads, [&] {
    Scratch scratch;
    for (std::size_t b; (b = next.fetch_add(1)) < kBuckets;) copies[b] = FindCopies(s.buckets[b], typical, scratch);
  });

  // Every bucket now holds its pairs, in input order; merge them.
  using Head = std::pair<std::uint64_t, std::size_t>;  // (pair, bucket): the pairs order by their index
  std::priority_queue<Head, std::vector<Head>, std::greater<>> heads;
  std::vector<std::size_t> position(kBuckets, 0);
  for (std::size_t b = 0; b < kBuckets; ++b) {
    if (copies[b] != 0) heads.emplace(s.buckets[b][0], b);
  }
  PlaceList::Reader at_places(s.places);
  PlaceList::Reader first_places(s.places);
  while (!heads.empty()) {
    const auto [pair, b] = heads.top();
    heads.pop();
    each(Duplicate{at_places.At(pair >> 32), first_places.At(pair & 0xFFFFFFFFu)});
    if (++position[b] < copies[b]) heads.emplace(s.buckets[b][position[b]], b);
  }
}

}  // namespace corvane::cli
