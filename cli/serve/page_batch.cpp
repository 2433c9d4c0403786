// One batch: every field of its record, and its history.
#include "events.h"
#include "identifier_space.h"
#include "ledger_arguments.h"
#include "page_parts.h"

namespace corvane::cli::serve {
namespace {

// Gives the process as pid@host for one table cell. Pid 0 with an empty host counts as no process
// and leaves the cell empty; pid 0 with a host is still printed. So 4120 on host lab1 gives
// 4120@lab1, and 4120 without a host gives 4120.
std::string ProcessText(const ledger::ProcessIdentity& process) {
  if (process.pid == 0 && process.host.empty()) return {};
  return std::to_string(process.pid) + (process.host.empty() ? "" : "@" + process.host);
}

// Keeps pid and host as two fields, where the table joins them through ProcessText. A pid of 0 is
// written as the number 0 here, not left out.
std::string EventJson(const ledger::Event& event) {
  return JsonObject()
      .Number("event", event.id)
      .Text("kind", ledger::EventName(event.kind))
      .Text("status", ledger::StatusName(event.status))
      .Text("time", event.time_utc)
      .Text("station", event.station)
      .Text("operator", event.operator_name)
      .Number("pid", event.process.pid)
      .Text("host", event.process.host)
      .Text("reason", event.reason)
      .Text("sha256", event.sha256)
      .Done();
}

// Rows follow the order of the events passed in; nothing is sorted here. An empty list still gives
// the table with its heading row.
std::string HistoryTable(const std::vector<ledger::Event>& events, Language lang) {
  const auto say = [lang](Text text) { return Escape(Say(text, lang)); };
  std::string table = "<div class=\"scroll\"><table id=\"history\"><thead><tr><th>" + say(Text::Time) + "</th><th>" +
                      say(Text::Event) + "</th><th>" + say(Text::Station) + "</th><th>" + say(Text::Operator) +
                      "</th><th>" + say(Text::Process) + "</th><th>" + say(Text::Reason) + "</th><th>" +
                      say(Text::Sha256) + "</th></tr></thead><tbody>";
  for (const ledger::Event& event : events) {
    // Stored texts such as station, operator and reason are joined straight into markup, so each
    // goes through Escape first.
    table += "<tr><td>" + Escape(event.time_utc) + "</td><td>" + Escape(ledger::EventName(event.kind)) + "</td><td>" +
             Escape(event.station) + "</td><td>" + Escape(event.operator_name) + "</td><td>" +
             Escape(ProcessText(event.process)) + "</td><td>" + Escape(event.reason) + "</td><td class=\"id\">" +
             Escape(event.sha256) + "</td></tr>";
  }
  return table + "</tbody></table></div>";
}

}  // namespace

Response BatchPage(const Context& context, std::string_view id, bool json) {
  // An id that does not parse never reaches the store. It leaves found empty, just as an unknown
  // number does, so both end in the same 404.
  const std::optional<std::int64_t> number = ParseBatchId(id);
  std::optional<ledger::Batch> found;
  if (number) found = context.store.Find(*number);
  if (!found) return ErrorPage(context, 404, json);
  const ledger::Batch& batch = *found;
  // The history is read before the JSON and HTML paths part, so both show the same events.
  ledger::EventFilter filter;
  filter.batch_id = batch.id;
  const std::vector<ledger::Event> events = context.store.Events(filter);
  if (json) {
    JsonArray history;
    for (const ledger::Event& event : events) history.Add(EventJson(event));
    // BatchJson and the array are finished JSON already, so they go in with Raw; Text would quote
    // them as strings.
    return JsonResponse(JsonObject().Raw("batch", BatchJson(batch)).Raw("history", history.Done()).Done());
  }
  const Language lang = context.language;
  const SerialMode kind = batch.bodies.kind;
  std::string body = "<dl id=\"fields\">";
  // Adds one name and value pair and escapes both, so callers pass plain text; escaping a value
  // before the call would show its entities to the reader. With identifier set, the value gets the
  // id class.
  const auto field = [&body, lang](Text name, std::string_view value, bool identifier = false) {
    body += "<dt>" + Escape(Say(name, lang)) + "</dt><dd" + (identifier ? " class=\"id\"" : "") + ">" + Escape(value) +
            "</dd>";
  };
  field(Text::Number, std::to_string(batch.id));
  field(Text::Status, Say(StatusText(batch.status), lang));
  // The page shows a reason only for a voided batch, while the JSON carries the reason field for
  // every status.
  if (batch.status == ledger::Status::Voided) field(Text::Reason, batch.void_reason);
  // The batch is marked as test by its first body alone, the same check that BatchJson makes.
  field(Text::Kind, std::string(ledger::KindName(kind)) +
                        (ledger::IsTestTac(kind, batch.bodies.first) ? " (" + std::string(Say(Text::TestTac, lang)) + ")"
                                                                     : std::string()));
  field(Text::Start, batch.start, true);
  field(Text::Step, std::to_string(batch.bodies.step));
  field(Text::Bodies, std::to_string(batch.bodies.count));
  field(Text::Copies, std::to_string(batch.copies));
  field(Text::First, ledger::IdentifierText(kind, batch.bodies.first), true);
  // The batch has no field for its last identifier: LastOf derives the last body from the run, and
  // IdentifierText writes it in the form of the batch's kind.
  field(Text::Last, ledger::IdentifierText(kind, ledger::LastOf(batch.bodies)), true);
  field(Text::Station, batch.station);
  field(Text::Operator, batch.operator_name);
  field(Text::Time, batch.time_utc);
  field(Text::Version, batch.version);
  field(Text::Output, batch.output);
  field(Text::Sha256, batch.sha256, true);
  body += "</dl><h2>" + Escape(Say(Text::History, lang)) + "</h2>" + HistoryTable(events, lang);
  body += "<p><a href=\"/api/batch/" + std::to_string(batch.id) + "\">" + Escape(Say(Text::Data, lang)) + "</a></p>";
  return HtmlResponse(context, Text::Batches, std::string(Say(Text::Batch, lang)) + " " + std::to_string(batch.id), body);
}

}  // namespace corvane::cli::serve
