// corvane ledger ACTION: the actions on the records (init, list, show,
// check, void, confirm); next and usage are in ledger_usage.cpp, export
// in ledger_export.cpp, import in ledger_tools.cpp, find, log and copy in
// ledger_records.h.
#include <map>

#include "commands.h"
#include "file_io.h"
#include "ledger_confirm.h"
#include "ledger_session.h"
#include "ledger_records.h"
#include "ledger_tools.h"
#include "ledger_usage.h"
#include "serve_command.h"
#include "text_encoding.h"

namespace corvane::cli {
namespace {

using ledger::Batch;
using ledger::Status;

// Exit status of a request turned down through Refuse; a batch that does not exist is thrown as a
// LedgerError instead.
constexpr int kRefused = 1;

void Print(std::string_view text) { WriteStandardOutput(text); }

int Refuse(std::string_view message) {
  WriteStandardError("corvane: " + std::string(message) + "\n");
  return kRefused;
}

// Turns a missing batch into a LedgerError, so callers go on with a batch that was found and need
// no test of their own. The handlers below do not catch it.
Batch Existing(ledger::Store& store, std::int64_t id) {
  std::optional<Batch> batch = store.Find(id);
  if (!batch) throw ledger::LedgerError("no batch " + std::to_string(id) + " in the ledger " + store.Where());
  return *batch;
}

// Store::Init returns the schema version it found, and the message follows from it: the current
// one means nothing to do, 0 a new schema, another number an upgrade. With --roles the line on
// roles is printed before the one on the schema.
int Init(const LedgerOptions& options) {
  const auto store = OpenLedger(options, true);
  const int found = store->Init();
  if (options.roles) {
    store->SetUpRoles();
    Print("ledger " + AnsiFromUtf8(store->Where()) +
          ": roles corvane_station and corvane_supervisor set up; make each login a member of one\n");
  }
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
  ledger::ListFilter filter;
  filter.since = SinceOf(options);
  const auto store = OpenLedger(options);
  filter.station = Utf8FromAnsi(options.station);
  filter.status = ledger::StatusFromName(options.status);
  std::string text = "batch\tstatus\tkind\tfirst\tlast\tbodies\tstep\tcopies\tstation\toperator\ttime\toutput";
  // Each branch finishes the header line itself, because the list of reservations adds two columns
  // to it.
  if (filter.status != Status::Reserved) {
    text += '\n';
    for (const Batch& batch : store->List(filter)) text += BatchLine(batch);
    Print(text);
    return 0;
  }
  // The reservations: the process that made each, and, on this host,
  // whether it still runs (a live run, or one that was killed).
  text += "\tprocess\trunning\n";
  ledger::EventFilter reserved;
  reserved.kind = ledger::EventKind::Reserved;
  std::map<std::int64_t, ledger::ProcessIdentity> processes;
  // The process comes from the Reserved events, so these are indexed by batch id first; a later
  // event of the same batch replaces an earlier one.
  for (const ledger::Event& event : store->Events(reserved)) processes[event.batch_id] = event.process;
  for (const Batch& batch : store->List(filter)) {
    std::string line = BatchLine(batch);
    // BatchLine ends with a line end, which must go before two more fields can follow.
    line.pop_back();
    // A batch without an entry, such as one reserved after the events were read, gets a default
    // ProcessIdentity from the map.
    const ledger::ProcessIdentity& process = processes[batch.id];
    const std::optional<bool> alive = ledger::ProcessAlive(process);
    text += line + '\t' + ProcessText(process) + '\t' + (alive ? (*alive ? "yes" : "no") : "unknown") + '\n';
  }
  Print(text);
  return 0;
}

int Show(const LedgerOptions& options) {
  const auto store = OpenLedger(options);
  // The parser lets show, void and confirm through only with exactly one id, so at(0) finds it.
  const Batch batch = Existing(*store, options.ids.at(0));
  ledger::EventFilter filter;
  filter.batch_id = batch.id;
  std::string text = BatchDetails(batch);
  for (const ledger::Event& event : store->Events(filter)) text += EventField(event);
  Print(text);
  return 0;
}

// Tests a planned batch in two stages: the request by itself, then its bodies against the ledger.
// A request refused in the first stage never opens the ledger; one without identifiers is accepted
// without a search for conflicts.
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
  // The status read above goes along as the expected one. A false result is reported as a change
  // made in between, and the user is asked to look again, since the decision rested on the old
  // status.
  if (!store->ChangeStatus(batch.id, batch.status, Status::Voided, {}, Utf8FromAnsi(options.reason))) {
    return Refuse("batch " + id + " changed meanwhile; look at it again with 'corvane ledger show " + id + "'");
  }
  Print("batch " + id + " voided\n");
  return 0;
}

// Moves a reserved batch to issued on the evidence of its output. A file given with --file is
// checked instead of the recorded one.
int Confirm(const LedgerOptions& options) {
  const auto store = OpenLedger(options);
  const Batch batch = Existing(*store, options.ids.at(0));
  const std::string id = std::to_string(batch.id);
  if (batch.status != Status::Reserved) {
    return Refuse("batch " + id + " is " + std::string(ledger::StatusName(batch.status)) + ", not reserved");
  }
  std::string file = options.file;
  if (file.empty()) {
    // Standard output leaves no file to read again, so only --file can name one.
    if (batch.output == kStandardOutputName) {
      return Refuse("batch " + id + " was written to standard output: give the file that holds it with --file");
    }
    // The recorded name is converted from UTF-8, while a name from --file is used as it was given.
    file = AnsiFromUtf8(batch.output);
  }
  // Only an output that holds exactly the batch's identifiers confirms it.
  const OutputCheck check = CheckBatchOutput(batch, file);
  if (!check.refusal.empty()) return Refuse("batch " + id + " not confirmed: " + check.refusal);
  // Reserved is the expected status here too. The hash of the checked file goes along with the
  // change, and the event kind is named as Confirmed.
  if (!store->ChangeStatus(batch.id, Status::Reserved, Status::Issued, check.sha256, {},
                           ledger::EventKind::Confirmed)) {
    return Refuse("batch " + id + " changed meanwhile; look at it again with 'corvane ledger show " + id + "'");
  }
  Print("batch " + id + " issued: " + file + " holds its identifiers (sha256 " + check.sha256 + ")\n");
  return 0;
}

}  // namespace

// Sends each action to its handler and returns the handler's exit status. Check and the Run
// functions get the whole Invocation, because some of their options, such as --count and --start,
// are kept outside LedgerOptions.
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
    case LedgerAction::Find: return RunFind(invocation);
    case LedgerAction::Log: return RunLog(invocation);
    case LedgerAction::Copy: return RunCopy(invocation);
    case LedgerAction::Serve: return RunServe(invocation);
  }
  return 2;
}

}  // namespace corvane::cli
