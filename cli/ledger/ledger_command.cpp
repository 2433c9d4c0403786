// corvane ledger ACTION: the actions on the records (init, list, show,
// check, void, confirm); next and usage are in ledger_usage.cpp, export
// and import in ledger_tools.cpp.
#include "commands.h"
#include "file_io.h"
#include "ledger_session.h"
#include "ledger_tools.h"
#include "ledger_usage.h"
#include "serve_command.h"
#include "text_encoding.h"

namespace corvane::cli {
namespace {

using ledger::Batch;
using ledger::Status;

constexpr int kRefused = 1;

void Print(std::string_view text) { WriteStandardOutput(text); }

int Refuse(std::string_view message) {
  WriteStandardError("corvane: " + std::string(message) + "\n");
  return kRefused;
}

Batch Existing(ledger::Store& store, std::int64_t id) {
  std::optional<Batch> batch = store.Find(id);
  if (!batch) throw ledger::LedgerError("no batch " + std::to_string(id) + " in the ledger " + store.Where());
  return *batch;
}

int Init(const LedgerOptions& options) {
  const auto store = OpenLedger(options, true);
  const int found = store->Init();
  const std::string version = std::to_string(ledger::kSchemaVersion);
  const std::string where = AnsiFromUtf8(store->Where());
  if (found == ledger::kSchemaVersion) {
    Print("ledger " + where + ": schema version " + version + ", nothing to do\n");
  } else if (found == 0) {
    Print("ledger " + where + ": schema version " + version + " created\n");
  } else {
    Print("ledger " + where + ": schema upgraded from version " + std::to_string(found) + " to " +
          version + "\n");
  }
  return 0;
}

int List(const LedgerOptions& options) {
  const auto store = OpenLedger(options);
  ledger::ListFilter filter;
  filter.since = options.since;
  filter.station = Utf8FromAnsi(options.station);
  filter.status = ledger::StatusFromName(options.status);
  std::string text = "batch\tstatus\tkind\tfirst\tlast\tbodies\tstep\tcopies\tstation\toperator\ttime\toutput\n";
  for (const Batch& batch : store->List(filter)) text += BatchLine(batch);
  Print(text);
  return 0;
}

int Show(const LedgerOptions& options) {
  const auto store = OpenLedger(options);
  Print(BatchDetails(Existing(*store, options.ids.at(0))));
  return 0;
}

int Check(const Invocation& invocation) {
  const RequestedBatch requested = BatchOfRequest(invocation);
  if (!requested.refusal.empty()) return Refuse("refused: " + requested.refusal);
  const auto store = OpenLedger(invocation.ledger);
  if (!requested.batch) {
    Print("accepted: no identifier to write\n");
    return 0;
  }
  const ledger::Progression& bodies = requested.batch->bodies;
  if (const std::optional<ledger::Conflict> conflict = store->FindConflict(bodies)) {
    return Refuse(ConflictMessage(*conflict));
  }
  Print("accepted: " + std::to_string(bodies.count) + " bodies, " +
        ledger::IdentifierText(bodies.kind, bodies.first) + " to " +
        ledger::IdentifierText(bodies.kind, ledger::LastOf(bodies)) + "\n");
  return 0;
}

int Void(const LedgerOptions& options) {
  const auto store = OpenLedger(options);
  const Batch batch = Existing(*store, options.ids.at(0));
  const std::string id = std::to_string(batch.id);
  if (batch.status == Status::Voided) return Refuse("batch " + id + " is voided already");
  if (batch.status == Status::Issued && !options.force) {
    return Refuse("batch " + id + " is issued: its identifiers may be on devices; void it with --force");
  }
  if (!store->ChangeStatus(batch.id, batch.status, Status::Voided, {}, Utf8FromAnsi(options.reason))) {
    return Refuse("batch " + id + " changed meanwhile; look at it again with 'corvane ledger show " + id + "'");
  }
  Print("batch " + id + " voided\n");
  return 0;
}

int Confirm(const LedgerOptions& options) {
  const auto store = OpenLedger(options);
  const Batch batch = Existing(*store, options.ids.at(0));
  const std::string id = std::to_string(batch.id);
  if (batch.status != Status::Reserved) {
    return Refuse("batch " + id + " is " + std::string(ledger::StatusName(batch.status)) + ", not reserved");
  }
  if (!store->ChangeStatus(batch.id, Status::Reserved, Status::Issued, {}, {})) {
    return Refuse("batch " + id + " changed meanwhile; look at it again with 'corvane ledger show " + id + "'");
  }
  Print("batch " + id + " issued\n");
  return 0;
}

}  // namespace

int RunLedger(const Invocation& invocation, Progress&) {
  const LedgerOptions& options = invocation.ledger;
  switch (options.action) {
    case LedgerAction::Init: return Init(options);
    case LedgerAction::List: return List(options);
    case LedgerAction::Show: return Show(options);
    case LedgerAction::Check: return Check(invocation);
    case LedgerAction::Void: return Void(options);
    case LedgerAction::Confirm: return Confirm(options);
    case LedgerAction::Next: return RunNext(invocation);
    case LedgerAction::Usage: return RunUsage(invocation);
    case LedgerAction::Export: return RunExport(invocation);
    case LedgerAction::Import: return RunImport(invocation);
    case LedgerAction::Serve: return RunServe(invocation);
  }
  return 2;
}

}  // namespace corvane::cli
