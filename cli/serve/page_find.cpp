// Find: pasted identifiers, each with its batch and its line.
#include "find_adapter.h"
#include "page_parts.h"

namespace corvane::cli::serve {
namespace {

// The most identifiers one request looks up (a request line is bounded too).
constexpr std::size_t kMostIdentifiers = 1000;

std::string_view VerdictName(Found::Verdict verdict) {
  switch (verdict) {
    case Found::Verdict::Invalid: return "invalid";
    case Found::Verdict::Absent: return "absent";
    case Found::Verdict::Present: return "found";
  }
  return "absent";
}

}  // namespace

Response FindPage(const Context& context, bool json) {
  const std::string pasted = context.target.Value("ids");
  const std::vector<Found> found = LookUp(context.store, Words(pasted, kMostIdentifiers));
  if (json) {
    JsonArray rows;
    for (const Found& one : found) {
      JsonObject row;
      row.Text("identifier", one.identifier).Text("result", VerdictName(one.verdict));
      if (one.batch) {
        row.Number("line", one.line).Number("column", one.column).Raw("batch", BatchJson(*one.batch));
      }
      rows.Add(row.Done());
    }
    return JsonResponse(JsonObject().Raw("identifiers", rows.Done()).Done());
  }
  const Language lang = context.language;
  const auto say = [lang](Text text) { return Escape(Say(text, lang)); };
  std::string body = "<form method=\"get\" action=\"/find\"><label style=\"flex:1 1 100%\">" + say(Text::FindHint) +
                     "<textarea name=\"ids\" spellcheck=\"false\">" + Escape(pasted) +
                     "</textarea></label><button type=\"submit\">" + say(Text::Find) + "</button></form>";
  if (!found.empty()) {
    body += "<div class=\"scroll\"><table id=\"found\"><thead><tr><th>" + say(Text::Identifier) + "</th><th class=\"n\">" +
            say(Text::Batch) + "</th><th>" + say(Text::Status) + "</th><th class=\"n\">" + say(Text::Line) +
            "</th><th class=\"n\">" + say(Text::Column) + "</th><th>" + say(Text::Station) + "</th><th>" +
            say(Text::Time) + "</th><th>" + say(Text::Output) + "</th></tr></thead><tbody>";
    for (const Found& one : found) {
      body += "<tr data-result=\"" + std::string(VerdictName(one.verdict)) + "\">" + IdCell(one.identifier);
      if (!one.batch) {
        body += "<td colspan=\"7\" class=\"warn\">" +
                say(one.verdict == Found::Verdict::Invalid ? Text::BadIdentifier : Text::NotInLedger) + "</td></tr>";
        continue;
      }
      const ledger::Batch& batch = *one.batch;
      body += "<td class=\"n\" data-field=\"batch\">" + BatchLink(batch.id) + "</td>" + StatusCell(batch.status, lang) +
              "<td class=\"n\" data-field=\"line\">" + std::to_string(one.line) + "</td>" + NumberCell(one.column) +
              "<td>" + Escape(batch.station) + "</td><td>" + Escape(batch.time_utc) + "</td><td>" +
              Escape(batch.output) + "</td></tr>";
    }
    body += "</tbody></table></div>";
  }
  return HtmlResponse(context, Text::Find, Say(Text::Find, lang), body);
}

}  // namespace corvane::cli::serve
