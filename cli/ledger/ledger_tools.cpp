#include "ledger_tools.h"

#include <cstdio>
#include <functional>

#include "check_char.h"
#include "commands.h"
#include "file_io.h"
#include "identifier_space.h"
#include "ledger_import.h"
#include "ledger_session.h"
#include "text_safety.h"

namespace corvane::cli {
namespace {

using ledger::Batch;
using ledger::Progression;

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
    // The numbers are the ledger's own; every text passes the cell's or
    // the string's escaping, whoever wrote it.
    const bool number = name == "batch" || name == "bodies" || name == "step" || name == "copies";
    if (json) {
      if (row.size() > 1) row += ",";
      row += ledger::JsonString(name);
      row += ':';
      row += number ? value : ledger::JsonString(value);
    } else {
      if (!row.empty()) row += ',';
      row += number ? value : ledger::CsvCell(value);
    }
  }
  return row + (json ? "}\n" : "\n");
}

}  // namespace

std::vector<Batch> ExportedBatches(ledger::Store& store, const LedgerOptions& options) {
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
  return batches;
}

void WriteExport(const std::vector<Batch>& batches, const LedgerOptions& options,
                 const std::function<void(std::string_view)>& write) {
  const bool json = options.format == "json";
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
  const std::vector<Batch> batches = ExportedBatches(*store, invocation.ledger);
  OutputFile output = OutputFile::Create(invocation.output);
  WriteExport(batches, invocation.ledger, [&output](std::string_view bytes) { output.Write(bytes); });
  output.Commit();
  return 0;
}

int RunImport(const Invocation& invocation) { return ImportLists(invocation); }

}  // namespace corvane::cli
