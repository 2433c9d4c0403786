#include "ledger_tools.h"

#include <cstdio>
#include <map>

#include "check_char.h"
#include "commands.h"
#include "file_io.h"
#include "identifier_space.h"
#include "ledger_import.h"
#include "ledger_session.h"

namespace corvane::cli {
namespace {

using ledger::Batch;
using ledger::Progression;

// Usage from this share on is warned about.
constexpr double kWarnShare = 0.9;

// The bodies of `p` in [low, high], counted without listing them.
std::int64_t BodiesWithin(const Progression& p, std::int64_t low, std::int64_t high) {
  const ledger::Hull hull = ledger::HullOf(p);
  if (hull.high < low || hull.low > high) return 0;
  if (p.count == 1 || p.step == 0) return 1;
  const std::int64_t step = p.step < 0 ? -p.step : p.step;
  const std::int64_t from = low <= hull.low ? 0 : (low - hull.low + step - 1) / step;
  const std::int64_t to = high >= hull.high ? p.count - 1 : (high - hull.low) / step;
  return to >= from ? to - from + 1 : 0;
}

}  // namespace

int RunNext(const Invocation& invocation) {
  const SerialMode kind = invocation.mode;
  const std::optional<std::int64_t> prefix = ledger::PrefixValue(kind, invocation.ledger.prefix);
  if (!prefix) {
    throw ledger::LedgerError("--prefix: not a " + std::string(kind == SerialMode::Imei
                                                                   ? "TAC (8 digits)"
                                                                   : "manufacturer code (8 hexadecimal digits)") +
                              ": '" + invocation.ledger.prefix + "'");
  }
  const auto store = OpenLedger(invocation.ledger);
  const std::int64_t size = ledger::BodiesPerPrefix(kind);
  const std::int64_t low = *prefix * size;
  const std::int64_t high = low + size - 1;
  const std::vector<Batch> taken = store->Active(kind, low, high);
  const std::int64_t count = invocation.count;
  // From the lowest start on: past the first taken body of each try.
  for (std::int64_t start = low; start + count - 1 <= high;) {
    const Progression run{kind, start, 1, count};
    std::optional<std::int64_t> first_taken;
    for (const Batch& batch : taken) {
      const std::optional<std::int64_t> shared = ledger::FirstShared(run, batch.bodies);
      if (shared && (!first_taken || *shared < *first_taken)) first_taken = shared;
    }
    if (!first_taken) {
      WriteStandardOutput(ledger::BodyText(kind, start) + "\n");
      return 0;
    }
    start = *first_taken + 1;
  }
  WriteStandardError("corvane: no run of " + std::to_string(count) + " free bodies is left under " +
                     invocation.ledger.prefix + "\n");
  return 1;
}

int RunUsage(const Invocation& invocation) {
  const auto store = OpenLedger(invocation.ledger);
  ledger::ListFilter filter;
  filter.status = ledger::Status::Issued;
  std::map<std::pair<int, std::int64_t>, std::int64_t> issued;  // (kind, prefix) -> bodies
  for (const Batch& batch : store->List(filter)) {
    const SerialMode kind = batch.bodies.kind;
    const std::int64_t size = ledger::BodiesPerPrefix(kind);
    const ledger::PrefixRange prefixes = ledger::PrefixesOf(batch.bodies);
    for (std::int64_t prefix = prefixes.first; prefix <= prefixes.last; ++prefix) {
      const std::int64_t bodies = BodiesWithin(batch.bodies, prefix * size, prefix * size + size - 1);
      if (bodies > 0) issued[{static_cast<int>(kind), prefix}] += bodies;
    }
  }
  std::string text = "kind\tprefix\tissued\tof\tused\n";
  for (const auto& [key, bodies] : issued) {
    const auto kind = static_cast<SerialMode>(key.first);
    const std::int64_t size = ledger::BodiesPerPrefix(kind);
    char share[32];
    std::snprintf(share, sizeof share, "%.1f %%", 100.0 * static_cast<double>(bodies) / static_cast<double>(size));
    for (const std::string& field :
         {std::string(ledger::KindName(kind)), ledger::PrefixText(kind, key.second)}) {
      text += field;
      text += '\t';
    }
    text.pop_back();
    if (ledger::IsTestTac(kind, key.second * size)) text += " test";
    for (const std::string& field : {std::to_string(bodies), std::to_string(size), std::string(share)}) {
      text += '\t';
      text += field;
    }
    if (static_cast<double>(bodies) >= kWarnShare * static_cast<double>(size)) text += "\twarning: 90 % or more used";
    text += '\n';
  }
  WriteStandardOutput(text);
  return 0;
}

int RunImport(const Invocation& invocation) { return ImportLists(invocation); }

}  // namespace corvane::cli
