/*
 * Reads the ledger's batches once and sums them up per kind and prefix. Bodies are numbered across
 * prefixes, so a prefix covers the range from prefix * size up to the next prefix, and a batch is
 * cut at those borders. BodiesWithin supplies the counts and AddSpans the taken spans, which
 * UsageOf then sorts and sweeps for gaps.
 */
#include "usage_adapter.h"

#include <algorithm>
#include <map>
#include <utility>

#include "identifier_space.h"

namespace corvane::cli::serve {
namespace {

using ledger::Batch;
using ledger::Progression;
using ledger::Status;

// The bodies of `p` in [low, high], counted without listing them.
std::int64_t BodiesWithin(const Progression& p, std::int64_t low, std::int64_t high) {
  const ledger::Hull hull = ledger::HullOf(p);
  if (hull.high < low || hull.low > high) return 0;
  if (p.count == 1 || p.step == 0) return 1;
  const std::int64_t step = p.step < 0 ? -p.step : p.step;
  // Indexes count from the hull's low end, whatever the sign of the step. For bodies 10, 13, 16,
  // 19, 22 and the range [12, 20], from rounds up to 4 / 3 = 1 and to rounds down to 10 / 3 = 3,
  // which gives 3 bodies: 13, 16 and 19.
  const std::int64_t from = low <= hull.low ? 0 : (low - hull.low + step - 1) / step;
  const std::int64_t to = high >= hull.high ? p.count - 1 : (high - hull.low) / step;
  // A range that falls between two bodies gives to < from: [14, 15] in the same example has from 2
  // and to 1.
  return to >= from ? to - from + 1 : 0;
}

using Span = std::pair<std::int64_t, std::int64_t>;  // [low, high]

// The taken bodies of `p` in [low, high] as spans: one for a run of
// consecutive bodies, one per body otherwise.
void AddSpans(const Progression& p, std::int64_t low, std::int64_t high, std::vector<Span>& spans) {
  const ledger::Hull hull = ledger::HullOf(p);
  if (p.count == 1 || p.step == 0 || p.step == 1 || p.step == -1) {
    if (hull.high >= low && hull.low <= high) spans.emplace_back(std::max(hull.low, low), std::min(hull.high, high));
    return;
  }
  const std::int64_t step = p.step < 0 ? -p.step : p.step;
  for (std::int64_t body = hull.low; body <= hull.high; body += step) {
    if (body >= low && body <= high) spans.emplace_back(body, body);
  }
}

struct Tally {
  std::int64_t issued = 0, reserved = 0, voided = 0;
  std::vector<Span> taken;
};

}  // namespace

// Reserved bodies do not count towards the share: of 100 bodies, 90 issued warn, while 89 issued
// and 10 reserved do not.
bool Warned(const PrefixUsage& usage) {
  return static_cast<double>(usage.issued) >= kWarnShare * static_cast<double>(usage.size);
}

std::vector<PrefixUsage> UsageOf(ledger::Store& store) {
  std::map<std::pair<int, std::int64_t>, Tally> tallies;
  for (const Batch& batch : store.List({})) {
    const SerialMode kind = batch.bodies.kind;
    const std::int64_t size = ledger::BodiesPerPrefix(kind);
    const ledger::PrefixRange prefixes = ledger::PrefixesOf(batch.bodies);
    for (std::int64_t prefix = prefixes.first; prefix <= prefixes.last; ++prefix) {
      const std::int64_t low = prefix * size;
      const std::int64_t bodies = BodiesWithin(batch.bodies, low, low + size - 1);
      // A wide step can jump over a whole prefix; skipping it before the map lookup keeps an empty
      // tally from being created.
      if (bodies == 0) continue;
      Tally& tally = tallies[{static_cast<int>(kind), prefix}];
      if (batch.status == Status::Issued) tally.issued += bodies;
      if (batch.status == Status::Reserved) tally.reserved += bodies;
      if (batch.status == Status::Voided) tally.voided += bodies;
      // Voided bodies are counted but not taken, so they show up again as free.
      if (batch.status != Status::Voided) AddSpans(batch.bodies, low, low + size - 1, tally.taken);
    }
  }
  std::vector<PrefixUsage> usages;
  for (auto& [key, tally] : tallies) {
    PrefixUsage usage;
    usage.kind = static_cast<SerialMode>(key.first);
    usage.prefix = key.second;
    usage.size = ledger::BodiesPerPrefix(usage.kind);
    usage.issued = tally.issued;
    usage.reserved = tally.reserved;
    usage.voided = tally.voided;
    // This relies on no body being in two batches that are issued or reserved, as it would be
    // subtracted twice.
    usage.free = usage.size - tally.issued - tally.reserved;
    std::sort(tally.taken.begin(), tally.taken.end());
    std::int64_t next = usage.prefix * usage.size;  // the lowest body not yet known taken
    const std::int64_t end = next + usage.size;
    const auto gap = [&usage](std::int64_t from, std::int64_t to) {  // free [from, to)
      if (to <= from) return;
      if (!usage.next_free) usage.next_free = from;
      usage.largest_free_run = std::max(usage.largest_free_run, to - from);
    };
    // With 20 to 29 as the prefix's bodies and [20, 22] and [25, 25] taken, the gaps are [23, 25)
    // and [26, 30), so next_free is 23 and the largest run 4. The spans must be sorted, since the
    // first gap found sets next_free.
    for (const Span& span : tally.taken) {
      gap(next, span.first);
      // The maximum keeps next from moving back when a span lies inside an earlier one.
      next = std::max(next, span.second + 1);
    }
    gap(next, end);
    usages.push_back(usage);
  }
  return usages;
}

}  // namespace corvane::cli::serve
