/*
 * Finds runs of free bodies by sweeping upward through an interval. A min-heap holds at most one
 * cursor per progression, its next taken body, so the heap's top marks where the current gap ends.
 * The position reached survives between calls and only moves up. A progression too dense for the
 * length sought is jumped whole; its cursor is dropped, and others left behind catch up before the
 * next gap is measured.
 */
#include "free_runs.h"

#include <algorithm>
#include <functional>

namespace corvane::ledger {

FreeRuns::FreeRuns(std::span<const Progression> taken, std::int64_t low, std::int64_t high)
    : high_(high), at_(low) {
  hulls_.reserve(taken.size());
  steps_.reserve(taken.size());
  heap_.reserve(taken.size());
  for (const Progression& p : taken) {
    hulls_.push_back(HullOf(p));
    const std::int64_t magnitude = p.count <= 1 ? 1 : p.step < 0 ? -p.step : p.step;
    steps_.push_back(std::max<std::int64_t>(magnitude, 1));
  }
  for (std::size_t i = 0; i < taken.size(); ++i) {
    if (const std::optional<std::int64_t> body = FirstFrom(i, low)) heap_.push_back({*body, i});
  }
  std::make_heap(heap_.begin(), heap_.end(), std::greater<>());
}

std::optional<std::int64_t> FreeRuns::FirstFrom(std::size_t index, std::int64_t at) const {
  const Hull& hull = hulls_[index];
  if (at > hull.high) return std::nullopt;
  std::int64_t body = hull.low;
  if (at > hull.low) {
    const std::int64_t step = steps_[index];
    // Rounds up to the progression's next body: with hull.low 10, step 4 and at 15, (5 + 3) / 4 *
    // 4 = 8 gives 18.
    body += (at - hull.low + step - 1) / step * step;
  }
  if (body > hull.high || body > high_) return std::nullopt;
  return body;
}

// A progression with no body left in the interval drops out of the heap here.
void FreeRuns::Push(std::size_t index, std::int64_t at) {
  if (const std::optional<std::int64_t> body = FirstFrom(index, at)) {
    heap_.push_back({*body, index});
    std::push_heap(heap_.begin(), heap_.end(), std::greater<>());
  }
}

FreeRuns::Cursor FreeRuns::Pop() {
  std::pop_heap(heap_.begin(), heap_.end(), std::greater<>());
  const Cursor cursor = heap_.back();
  heap_.pop_back();
  return cursor;
}

std::optional<FreeRun> FreeRuns::Next(std::int64_t length) {
  length = std::max<std::int64_t>(length, 1);
  for (;;) {
    // Cursors left behind by a jump move up to where the search is.
    while (!heap_.empty() && heap_.front().body < at_) Push(Pop().index, at_);
    if (at_ > high_) return std::nullopt;
    // With no cursor left, high_ + 1 stands as the end of the last gap.
    const std::int64_t taken = heap_.empty() ? high_ + 1 : heap_.front().body;
    if (taken - at_ >= length) {
      const FreeRun run{at_, taken - at_};
      // The cursor at `taken` stays in the heap, so the next call meets a gap of zero and steps
      // past it.
      at_ = taken;
      return run;
    }
    if (taken > high_) {
      at_ = high_ + 1;
      return std::nullopt;
    }
    const Cursor cursor = Pop();
    const std::int64_t step = steps_[cursor.index];
    if (step <= length) {
      // Its gaps hold fewer than `length` bodies, and a run that meets its
      // hull holds one of its bodies or lies in a gap: none fits there.
      at_ = std::min(hulls_[cursor.index].high, high_) + 1;
    } else {
      at_ = cursor.body + 1;
      Push(cursor.index, at_);
    }
  }
}

std::int64_t LargestFreeRun(std::span<const Progression> taken, std::int64_t low, std::int64_t high) {
  // Each search asks for one more than the best so far: runs of 3, 2 and 5 yield 3, then 5.
  FreeRuns runs(taken, low, high);
  std::int64_t largest = 0;
  while (const std::optional<FreeRun> run = runs.Next(largest + 1)) largest = run->length;
  return largest;
}

}  // namespace corvane::ledger
