/*
 * Builds the pieces that the pages share: whole responses, table cells, a batch's link and its
 * JSON object. A page joins its body from such pieces and hands it to HtmlResponse, which sets it
 * in the common frame, or hands finished JSON to JsonResponse. The cell helpers escape their own
 * text, so their results are joined as they are. Nothing here keeps state between calls.
 */
#include "page_parts.h"

#include "identifier_space.h"

namespace corvane::cli::serve {

// The body is taken as finished markup, so callers escape their texts before this call.
Response HtmlResponse(const Context& context, Text current, std::string_view title, std::string_view body) {
  return Response{200, "text/html; charset=utf-8", Page(context.language, current, title, body, context.where), {}};
}

Response JsonResponse(std::string body) {
  // Ends the body with a line break, so that it prints as a whole line in a terminal.
  body += '\n';
  return Response{200, "application/json", std::move(body), {}};
}

Text StatusText(ledger::Status status) {
  switch (status) {
    case ledger::Status::Reserved: return Text::Reserved;
    case ledger::Status::Issued: return Text::Issued;
    case ledger::Status::Voided: return Text::Voided;
  }
  // Reached only by a value outside the enum.
  return Text::Issued;
}

std::string StatusCell(ledger::Status status, Language language) {
  return "<td class=\"status-" + std::string(ledger::StatusName(status)) + "\">" +
         Escape(Say(StatusText(status), language)) + "</td>";
}

// Identifiers are written as text, which keeps leading zeros and any letters. Every field is
// present for every batch; without a void reason, reason is an empty text.
std::string BatchJson(const ledger::Batch& batch) {
  const SerialMode kind = batch.bodies.kind;
  return JsonObject()
      .Number("batch", batch.id)
      .Text("status", ledger::StatusName(batch.status))
      .Text("kind", ledger::KindName(kind))
      .Text("start", batch.start)
      .Text("first", ledger::IdentifierText(kind, batch.bodies.first))
      .Text("last", ledger::IdentifierText(kind, ledger::LastOf(batch.bodies)))
      .Number("bodies", batch.bodies.count)
      .Number("step", batch.bodies.step)
      .Number("copies", batch.copies)
      .Text("station", batch.station)
      .Text("operator", batch.operator_name)
      .Text("time", batch.time_utc)
      .Text("version", batch.version)
      .Text("output", batch.output)
      .Text("sha256", batch.sha256)
      .Text("reason", batch.void_reason)
      .Raw("test", ledger::IsTestTac(kind, batch.bodies.first) ? "true" : "false")
      .Done();
}

std::string NumberCell(std::int64_t value) { return "<td class=\"n\">" + std::to_string(value) + "</td>"; }

std::string IdCell(std::string_view identifier) { return "<td class=\"id\">" + Escape(identifier) + "</td>"; }

// The id is a number and gives only digits and perhaps a sign, so neither the link nor its text
// needs escaping.
std::string BatchLink(std::int64_t id) {
  const std::string number = std::to_string(id);
  return "<a href=\"/batch/" + number + "\">" + number + "</a>";
}

}  // namespace corvane::cli::serve
