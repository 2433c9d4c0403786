/*
 * Counts how many bodies of a prefix are issued, reserved, voided or free, and finds its free
 * runs. UsageOf takes spans from the store, groups pointers to them by prefix and hands each group
 * to UsageUnder, which clips the progressions to the prefix with BodiesWithin and searches the
 * bodies not voided for gaps. NextFreeStart makes the same search for one prefix and a wanted
 * length.
 */
#include "usage.h"

#include <algorithm>
#include <map>
#include <utility>

#include "free_runs.h"
#include "identifier_space.h"
#include "store.h"

namespace corvane::ledger {
namespace {

// The bodies of `p` in [low, high], counted without listing them.
std::int64_t BodiesWithin(const Progression& p, std::int64_t low, std::int64_t high) {
  const Hull hull = HullOf(p);
  if (hull.high < low || hull.low > high) return 0;
  if (p.count <= 1 || p.step == 0) return 1;
  const std::int64_t step = p.step < 0 ? -p.step : p.step;
  // Indices, counted up from hull.low, of the first and last body in the window: one rounded up,
  // the other down. Bodies 5, 15, 25, 35 in [10, 30] give from = 14 / 10 = 1 and to = 25 / 10 = 2,
  // so 2 bodies; in [16, 24] from = 2 passes to = 1, so none.
  const std::int64_t from = low <= hull.low ? 0 : (low - hull.low + step - 1) / step;
  const std::int64_t to = high >= hull.high ? p.count - 1 : (high - hull.low) / step;
  return to >= from ? to - from + 1 : 0;
}

// The usage of one prefix from the spans that reach it.
PrefixUsage UsageUnder(SerialMode kind, std::int64_t prefix, const std::vector<const Span*>& spans) {
  PrefixUsage usage;
  usage.kind = kind;
  usage.prefix = prefix;
  usage.size = BodiesPerPrefix(kind);
  const std::int64_t low = prefix * usage.size;
  const std::int64_t high = low + usage.size - 1;
  std::vector<Progression> taken;
  taken.reserve(spans.size());
  for (const Span* span : spans) {
    const std::int64_t bodies = BodiesWithin(span->bodies, low, high);
    if (bodies == 0) continue;
    switch (span->status) {
      case Status::Issued: usage.issued += bodies; break;
      case Status::Reserved: usage.reserved += bodies; break;
      // The continue goes on with the for loop, past the push_back below, so voided bodies are
      // counted yet stay free.
      case Status::Voided: usage.voided += bodies; continue;
    }
    taken.push_back(span->bodies);
  }
  // Counts the free bodies rightly only while issued and reserved spans share none: a shared body
  // would be subtracted twice.
  usage.free = usage.size - usage.used();
  if (const std::optional<FreeRun> first = FreeRuns(taken, low, high).Next(1)) usage.next_free = first->start;
  usage.largest_free_run = LargestFreeRun(taken, low, high);
  return usage;
}

// Calls `each(prefix)` for every prefix that holds a body of `p`: each
// prefix of the hull when the step is shorter than a prefix, else the
// prefix of each body.
template <typename Each>
void ForEachPrefix(const Progression& p, Each each) {
  const std::int64_t per = BodiesPerPrefix(p.kind);
  const std::int64_t step = p.step < 0 ? -p.step : p.step;
  // Steps shorter than a prefix cannot jump over one, and with longer steps no two bodies share
  // one. Either way a prefix is passed once, so UsageOf does not count a span twice under it.
  if (p.count <= 1 || step < per) {
    const PrefixRange range = PrefixesOf(p);
    for (std::int64_t prefix = range.first; prefix <= range.last; ++prefix) each(prefix);
    return;
  }
  const Hull hull = HullOf(p);
  for (std::int64_t k = 0; k < p.count; ++k) each(PrefixOf(p.kind, hull.low + k * step));
}

}  // namespace

std::int64_t PrefixUsage::UsedPerMille() const { return size > 0 ? used() * 1000 / size : 0; }

std::string PrefixUsage::UsedPercentText() const {
  const std::int64_t per_mille = UsedPerMille();
  return std::to_string(per_mille / 10) + "." + std::to_string(per_mille % 10) + " %";
}

bool PrefixUsage::Warned() const { return used() * 10 >= size * 9; }

std::vector<PrefixUsage> UsageOf(Store& store, const UsageQuery& query) {
  std::vector<PrefixUsage> usages;
  if (query.kind && query.prefix) {
    const std::int64_t per = BodiesPerPrefix(*query.kind);
    const std::vector<Span> spans = store.Spans(*query.kind, *query.prefix * per, *query.prefix * per + per - 1);
    std::vector<const Span*> pointers;
    pointers.reserve(spans.size());
    for (const Span& span : spans) pointers.push_back(&span);
    usages.push_back(UsageUnder(*query.kind, *query.prefix, pointers));
    return usages;
  }
  const std::vector<Span> spans = store.Spans(std::nullopt, 0, 0);
  // Holds pointers into `spans`, which must stay unchanged until the last UsageUnder call. The key
  // order becomes the order of the result.
  std::map<std::pair<int, std::int64_t>, std::vector<const Span*>> by_prefix;
  for (const Span& span : spans) {
    if (query.kind && span.bodies.kind != *query.kind) continue;
    const int kind = static_cast<int>(span.bodies.kind);
    ForEachPrefix(span.bodies, [&](std::int64_t prefix) { by_prefix[{kind, prefix}].push_back(&span); });
  }
  usages.reserve(by_prefix.size());
  for (const auto& [key, under] : by_prefix) {
    usages.push_back(UsageUnder(static_cast<SerialMode>(key.first), key.second, under));
  }
  return usages;
}

std::optional<std::int64_t> NextFreeStart(Store& store, SerialMode kind, std::int64_t prefix, std::int64_t count) {
  const std::int64_t per = BodiesPerPrefix(kind);
  const std::int64_t low = prefix * per;
  const std::int64_t high = low + per - 1;
  std::vector<Progression> taken;
  for (const Span& span : store.Spans(kind, low, high)) {
    if (span.status != Status::Voided) taken.push_back(span.bodies);
  }
  // The search is bounded by the prefix, so a run cannot continue into the next one.
  const std::optional<FreeRun> run = FreeRuns(taken, low, high).Next(count);
  if (!run) return std::nullopt;
  return run->start;
}

}  // namespace corvane::ledger
