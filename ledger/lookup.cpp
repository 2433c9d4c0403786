/*
 * Finds the batches that hold each identifier and where its copies stand in their output. LookUp
 * parses every identifier into a body number, sorts the bodies within their kind and takes them a
 * prefix at a time: the store supplies candidate batches for that stretch, and a sweep adds
 * holders to the lookups. A body of -1 keeps an identifier out of the sweep and the final pass, so
 * the verdict that parsing gave it stands. Holders refer to batches by index, which stays good
 * while the vector of batches grows.
 */
#include "lookup.h"

#include <algorithm>
#include <unordered_map>

#include "check_char.h"
#include "identifier_space.h"

namespace corvane::ledger {
namespace {

bool IsDecimal(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Reads one identifier: its kind and body, or the verdict that ends its lookup.
void Parse(Lookup& lookup, std::optional<SerialMode> kind) {
  const std::string_view text = lookup.identifier;
  // Returning early here leaves the defaults in place: verdict NotIdentifier and body -1.
  if (text.size() != kBodyLength + 1) return;
  lookup.kind = kind.value_or(IsDecimal(text) ? SerialMode::Imei : SerialMode::Meid);
  const std::string_view body = text.substr(0, kBodyLength);
  const std::optional<std::int64_t> value = BodyValue(lookup.kind, body);
  if (!value) return;
  std::string upper(body);
  for (char& c : upper) c = Upper(c);
  const char expected = CheckCharOf(upper, lookup.kind);
  if (Upper(text.back()) != expected) {
    lookup.verdict = Verdict::WrongCheck;
    lookup.expected_check = expected;
    return;
  }
  // Set only once the check character matches. NotInLedger is provisional: LookUp replaces it when
  // holders turn up.
  lookup.body = *value;
  lookup.verdict = Verdict::NotInLedger;
}

// The body's number in `p`, when `p` holds it.
std::optional<std::int64_t> IndexIn(const Progression& p, std::int64_t body) {
  // Handled apart because a step of 0 would divide by zero below; a body written repeatedly counts
  // as index 0.
  if (p.count <= 1 || p.step == 0) {
    if (body == p.first) return 0;
    return std::nullopt;
  }
  // Offset and step keep their signs, so descending runs work too: with first 100, step -10 and
  // count 5, body 70 gives -30 / -10 = index 3, while body 110 gives -1 and is rejected.
  const std::int64_t offset = body - p.first;
  if (offset % p.step != 0) return std::nullopt;
  const std::int64_t index = offset / p.step;
  if (index < 0 || index >= p.count) return std::nullopt;
  return index;
}

// The holders of the sorted bodies `wanted` (pairs of body and lookup) of
// one prefix, against the batches whose hulls meet them.
void Sweep(std::span<const std::pair<std::int64_t, std::size_t>> wanted, std::vector<std::size_t> candidates,
           LookupResult& result) {
  // The low end of the hull, which is the last body rather than the first when the step is
  // negative.
  const auto low_of = [&](std::size_t b) { return HullOf(result.batches[b].bodies).low; };
  std::sort(candidates.begin(), candidates.end(), [&](std::size_t a, std::size_t b) { return low_of(a) < low_of(b); });
  std::vector<std::size_t> active;
  std::size_t next = 0;
  for (const auto& [body, at] : wanted) {
    while (next < candidates.size() && low_of(candidates[next]) <= body) active.push_back(candidates[next++]);
    // Bodies come in ascending order, so a batch whose hull ends below this body cannot hold a
    // later one either.
    std::erase_if(active, [&](std::size_t b) { return HullOf(result.batches[b].bodies).high < body; });
    Lookup& lookup = result.lookups[at];
    for (const std::size_t b : active) {
      if (const std::optional<std::int64_t> index = IndexIn(result.batches[b].bodies, body)) {
        lookup.holders.push_back({b, *index, PlaceIn(result.batches[b], *index)});
      }
    }
  }
}

}  // namespace

Place PlaceIn(const Batch& batch, std::int64_t index) {
  const std::int64_t copies = std::max<std::int64_t>(batch.copies, 1);
  const std::int64_t count = std::max<std::int64_t>(batch.bodies.count, 1);
  const std::int64_t entries = batch.entries > 0 ? batch.entries : count * copies;
  Place place;
  const std::int64_t first = index * copies;
  // The last body takes the rest: its copies cut short, or every
  // identifier of a batch of one body written again and again (step 0).
  const std::int64_t last = index == count - 1 ? std::max(entries - 1, first) : first + copies - 1;
  place.first_entry = first + 1;
  place.last_entry = last + 1;
  if (batch.columns > 0) {
    place.line = first / batch.columns + 1;
    place.column = first % batch.columns + 1;
    place.last_line = last / batch.columns + 1;
    place.last_column = last % batch.columns + 1;
  }
  return place;
}

std::string_view VerdictName(Verdict verdict) {
  switch (verdict) {
    case Verdict::Issued: return "issued";
    case Verdict::NotIssued: return "not issued";
    case Verdict::NotInLedger: return "not in the ledger";
    case Verdict::WrongCheck: return "wrong check character";
    case Verdict::NotIdentifier: return "not an identifier";
  }
  return "not an identifier";
}

LookupResult LookUp(Store& store, std::span<const std::string> identifiers, std::optional<SerialMode> kind) {
  LookupResult result;
  result.lookups.resize(identifiers.size());
  std::vector<std::pair<std::int64_t, std::size_t>> wanted[2];  // by kind: (body, lookup)
  for (std::size_t i = 0; i < identifiers.size(); ++i) {
    Lookup& lookup = result.lookups[i];
    lookup.identifier = identifiers[i];
    Parse(lookup, kind);
    if (lookup.body >= 0) wanted[lookup.kind == SerialMode::Imei ? 0 : 1].emplace_back(lookup.body, i);
  }
  std::unordered_map<std::int64_t, std::size_t> known;  // batch number -> index in result.batches
  for (const SerialMode mode : {SerialMode::Imei, SerialMode::Meid}) {
    auto& bodies = wanted[mode == SerialMode::Imei ? 0 : 1];
    std::sort(bodies.begin(), bodies.end());
    const std::int64_t size = BodiesPerPrefix(mode);
    for (std::size_t from = 0; from < bodies.size();) {
      // One prefix at a time: one query of the hull's index.
      const std::int64_t prefix = bodies[from].first / size;
      std::size_t to = from;
      while (to < bodies.size() && bodies[to].first / size == prefix) ++to;
      std::vector<std::size_t> candidates;
      for (Batch& batch : store.Holding(mode, bodies[from].first, bodies[to - 1].first)) {
        // A batch whose hull spans several prefixes can come back from several queries; it is
        // stored once and its first index is reused.
        const auto [it, added] = known.try_emplace(batch.id, result.batches.size());
        if (added) result.batches.push_back(std::move(batch));
        candidates.push_back(it->second);
      }
      Sweep({bodies.data() + from, to - from}, std::move(candidates), result);
      from = to;
    }
  }
  for (Lookup& lookup : result.lookups) {
    if (lookup.body < 0) continue;
    // The sweep added holders in order of hull position, so they are put in order of batch number
    // here.
    std::sort(lookup.holders.begin(), lookup.holders.end(), [&](const Holder& a, const Holder& b) {
      return result.batches[a.batch].id < result.batches[b.batch].id;
    });
    if (lookup.holders.empty()) continue;
    // One issued holder outweighs any number of reserved or voided ones.
    const bool issued = std::any_of(lookup.holders.begin(), lookup.holders.end(), [&](const Holder& h) {
      return result.batches[h.batch].status == Status::Issued;
    });
    lookup.verdict = issued ? Verdict::Issued : Verdict::NotIssued;
  }
  return result;
}

}  // namespace corvane::ledger
