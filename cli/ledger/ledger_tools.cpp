#include "ledger_tools.h"

#include <cstdio>
#include <functional>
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

// CSV field: quoted when it holds a comma, a quote or a line end.
std::string Csv(std::string_view text) {
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + '"';
}

std::string Json(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
      out += escaped;
    } else {
      out += c;
    }
  }
  return out + '"';
}

std::string BatchRow(const Batch& batch, bool json) {
  const SerialMode kind = batch.bodies.kind;
  const std::string fields[][2] = {
      {"batch", std::to_string(batch.id)},
      {"status", std::string(ledger::StatusName(batch.status))},
      {"kind", std::string(ledger::KindName(kind))},
      {"first", ledger::IdentifierText(kind, batch.bodies.first)},
      {"last", ledger::IdentifierText(kind, ledger::LastOf(batch.bodies))},
      {"bodies", std::to_string(batch.bodies.count)},
      {"step", std::to_string(batch.bodies.step)},
      {"copies", std::to_string(batch.copies)},
      {"station", batch.station},
      {"operator", batch.operator_name},
      {"time", batch.time_utc},
      {"version", batch.version},
      {"output", batch.output},
      {"sha256", batch.sha256},
  };
  std::string row = json ? "{" : "";
  for (const auto& [name, value] : fields) {
    if (json) {
      if (row.size() > 1) row += ",";
      const bool number = name == "batch" || name == "bodies" || name == "step" || name == "copies";
      row += Json(name);
      row += ':';
      row += number ? value : Json(value);
    } else {
      if (!row.empty()) row += ',';
      row += Csv(value);
    }
  }
  return row + (json ? "}\n" : "\n");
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

void WriteExport(ledger::Store& store, const LedgerOptions& options,
                 const std::function<void(std::string_view)>& write) {
  const bool json = options.format == "json";
  std::vector<Batch> batches;
  if (options.ids.empty()) {
    ledger::ListFilter filter;
    filter.since = options.since;
    filter.status = ledger::Status::Issued;
    batches = store.List(filter);
  } else {
    for (const std::int64_t id : options.ids) {
      std::optional<Batch> batch = store.Find(id);
      if (!batch) throw ledger::LedgerError("no batch " + std::to_string(id) + " in the ledger " + store.Where());
      batches.push_back(std::move(*batch));
    }
  }
  std::string chunk;
  if (!json) chunk = options.batches ? "batch,status,kind,first,last,bodies,step,copies,station,operator,time,"
                                       "version,output,sha256\n"
                                     : "identifier,kind,batch\n";
  for (const Batch& batch : batches) {
    if (options.batches) {
      chunk += BatchRow(batch, json);
      continue;
    }
    const SerialMode kind = batch.bodies.kind;
    std::string tail = json ? ",\"kind\":\"" : ",";
    tail += ledger::KindName(kind);
    tail += json ? "\",\"batch\":" : ",";
    tail += std::to_string(batch.id);
    tail += json ? "}\n" : "\n";
    for (std::int64_t k = 0; k < batch.bodies.count; ++k) {
      const std::string body = ledger::BodyText(kind, batch.bodies.first + k * batch.bodies.step);
      if (json) chunk += "{\"identifier\":\"";
      chunk += body;
      chunk += CheckCharOf(body, kind);
      if (json) chunk += '"';
      chunk += tail;
      if (chunk.size() >= kChunkBytes) {
        write(chunk);
        chunk.clear();
      }
    }
  }
  write(chunk);
}

int RunExport(const Invocation& invocation) {
  const auto store = OpenLedger(invocation.ledger);
  OutputFile output = OutputFile::Create(invocation.output);
  WriteExport(*store, invocation.ledger, [&output](std::string_view bytes) { output.Write(bytes); });
  output.Commit();
  return 0;
}

int RunImport(const Invocation& invocation) { return ImportLists(invocation); }

}  // namespace corvane::cli
