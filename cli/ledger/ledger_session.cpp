/*
 * Settles which ledger a command works on and under whose name, and turns batches into text for
 * people. OpenLedger builds on LedgerLocation, StationOf and OperatorOf, so a store it returns
 * already has its actor set. BatchOfRequest describes a generate request with the same station and
 * operator, and needs no open ledger. Option texts become UTF-8 on the way in, and Shown escapes
 * the ledger's texts and converts them back on the way out.
 */
#include "ledger_session.h"

#include <cstdlib>

#include "corvane_version.h"
#include "identifier_space.h"
#include "location.h"
#include "sequence.h"
#include "station_names.h"
#include "text_encoding.h"
#include "text_safety.h"
#include "utc_time.h"

namespace corvane::cli {

using ledger::Batch;

namespace {

// A text of the ledger for people: escaped (text_safety.h), in the ANSI
// code page on Windows.
std::string Shown(std::string_view utf8) { return AnsiFromUtf8(ledger::ShownText(utf8)); }

}  // namespace

std::optional<std::string> LedgerLocation(const LedgerOptions& options) {
  // location_given tells an empty --ledger from a missing one. A blank option throws even when
  // CORVANE_LEDGER names a ledger; it does not fall back to it.
  if (options.location_given) {
    if (ledger::IsBlankLocation(options.location)) {
      throw ledger::LedgerError("--ledger: the ledger's location is empty; name a ledger file or server");
    }
    return options.location;
  }
  const char* from_environment = std::getenv("CORVANE_LEDGER");
  // Unset means working without a ledger, which is no error here; OpenLedger turns it into one for
  // commands that need a ledger.
  if (from_environment == nullptr) return std::nullopt;
  if (ledger::IsBlankLocation(from_environment)) {
    throw ledger::LedgerError(
        "CORVANE_LEDGER is set but empty; name a ledger file or server in it, or unset it to work without a ledger");
  }
  return from_environment;
}

std::unique_ptr<ledger::Store> OpenLedger(const LedgerOptions& options, bool for_init) {
  const std::optional<std::string> location = LedgerLocation(options);
  if (!location) throw ledger::LedgerError("no ledger: give --ledger LEDGER or set CORVANE_LEDGER");
  std::unique_ptr<ledger::Store> store = ledger::OpenStore(Utf8FromAnsi(*location), for_init);
  ledger::Actor actor;
  actor.station = StationOf(options);
  actor.operator_name = OperatorOf(options);
  // Set before the store is handed out, so no caller can use it without a station and operator.
  store->SetActor(std::move(actor));
  return store;
}

std::string SinceOf(const LedgerOptions& options) {
  if (options.since.empty()) return {};
  // A text that UtcTimeOf cannot read is quoted in the error, escaped first because it comes from
  // the command line.
  if (std::optional<std::string> utc = ledger::UtcTimeOf(options.since)) return *utc;
  throw ledger::LedgerError("--since: not a date (2026-12-17) nor a date and time with its zone (2026-12-17T08:00Z, "
                            "2026-12-17T16:00+08:00): '" + ledger::ShownText(Utf8FromAnsi(options.since)) + "'");
}

std::string StationOf(const LedgerOptions& options) {
  // Only the option's text is converted; the host name is taken as HostName gives it. An empty
  // option counts as not given.
  return options.station.empty() ? HostName() : Utf8FromAnsi(options.station);
}

std::string OperatorOf(const LedgerOptions& options) {
  return options.operator_name.empty() ? LoginName() : Utf8FromAnsi(options.operator_name);
}

RequestedBatch BatchOfRequest(const Invocation& invocation) {
  ledger::GenerateBatch request;
  request.start = invocation.start;
  request.kind = invocation.mode;
  // The invocation keeps the step and its direction apart; the second argument is true when
  // counting up.
  request.step = SignedStep(invocation.step, !invocation.down);
  request.copies = invocation.copies;
  request.count = invocation.count;
  request.columns = invocation.columns;
  request.cross_prefix = invocation.ledger.cross_prefix;
  ledger::BatchOrigin origin;
  origin.station = StationOf(invocation.ledger);
  origin.operator_name = OperatorOf(invocation.ledger);
  origin.version = CORVANE_VERSION_TEXT;
  // A stream has no path, so a fixed name is recorded. A file is recorded by its full path, which
  // still names it from another working directory.
  if (invocation.output == kStandardStream) {
    origin.output = kStandardOutputName;
  } else {
    origin.output = FullPathInUtf8(invocation.output);
  }
  return ledger::BatchOf(request, origin);
}

std::string ConflictMessage(const ledger::Conflict& conflict) {
  const Batch& other = conflict.other;
  const SerialMode kind = other.bodies.kind;
  // Without the program's name, which the caller adds. A message reads "refused: batch 7 (issued,
  // station 'A', ...) already holds X, which this batch would write".
  std::string text = "refused: batch ";
  text += std::to_string(other.id);
  text += " (";
  text += ledger::StatusName(other.status);
  text += ", station '" + Shown(other.station) + "', operator '" + Shown(other.operator_name) + "', " +
          Shown(other.time_utc) + ", ";
  text += ledger::IdentifierText(kind, other.bodies.first) + " to " +
          ledger::IdentifierText(kind, ledger::LastOf(other.bodies));
  // The shared body is written as an identifier of the other batch's kind.
  text += ") already holds " + ledger::IdentifierText(kind, conflict.shared) + ", which this batch would write";
  return text;
}

std::string BatchLine(const Batch& batch) {
  const SerialMode kind = batch.bodies.kind;
  std::string line = std::to_string(batch.id);
  line += '\t';
  line += ledger::StatusName(batch.status);
  line += '\t';
  line += ledger::KindName(kind);
  // Joined with a space, not a tab, so a test TAC does not shift the columns after it.
  if (ledger::IsTestTac(kind, batch.bodies.first)) line += " test";
  // The order is first, last, bodies, step, copies, station, operator, time and output, twelve
  // columns with the three before. Stored texts go through Shown.
  line += '\t' + ledger::IdentifierText(kind, batch.bodies.first) + '\t' +
          ledger::IdentifierText(kind, ledger::LastOf(batch.bodies)) + '\t' + std::to_string(batch.bodies.count) +
          '\t' + std::to_string(batch.bodies.step) + '\t' + std::to_string(batch.copies) + '\t' +
          Shown(batch.station) + '\t' + Shown(batch.operator_name) + '\t' + Shown(batch.time_utc) + '\t' +
          Shown(batch.output) + '\n';
  return line;
}

std::string BatchDetails(const Batch& batch) {
  const SerialMode kind = batch.bodies.kind;
  std::string text;
  const auto field = [&text](std::string_view name, std::string_view value) {
    text.append(name).append(":");
    // Pads so that values line up: "batch" gets 9 spaces, "operator" 6. A name must not exceed 14
    // characters, or the unsigned subtraction wraps to a huge count.
    text.append(14 - name.size(), ' ');
    text.append(value).append("\n");
  };
  field("batch", std::to_string(batch.id));
  field("status", ledger::StatusName(batch.status));
  // Shown for a voided batch alone, so the number of lines depends on the status.
  if (batch.status == ledger::Status::Voided) field("reason", Shown(batch.void_reason));
  field("kind", std::string(ledger::KindName(kind)) +
                    (ledger::IsTestTac(kind, batch.bodies.first) ? " (test TAC)" : ""));
  // The start is the text stored with the batch, while first and last below are worked out from
  // its bodies.
  field("start", Shown(batch.start));
  field("step", std::to_string(batch.bodies.step));
  field("bodies", std::to_string(batch.bodies.count));
  field("copies", std::to_string(batch.copies));
  field("first", ledger::IdentifierText(kind, batch.bodies.first));
  field("last", ledger::IdentifierText(kind, ledger::LastOf(batch.bodies)));
  field("station", Shown(batch.station));
  field("operator", Shown(batch.operator_name));
  field("time", Shown(batch.time_utc));
  field("version", Shown(batch.version));
  field("output", Shown(batch.output));
  field("sha256", Shown(batch.sha256));
  return text;
}

}  // namespace corvane::cli
