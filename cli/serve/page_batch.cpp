// One batch: every field of its record.
#include "identifier_space.h"
#include "ledger_arguments.h"
#include "page_parts.h"

namespace corvane::cli::serve {

Response BatchPage(const Context& context, std::string_view id, bool json) {
  const std::optional<std::int64_t> number = ParseBatchId(id);
  std::optional<ledger::Batch> found;
  if (number) found = context.store.Find(*number);
  if (!found) return ErrorPage(context, 404, json);
  const ledger::Batch& batch = *found;
  if (json) return JsonResponse(BatchJson(batch));
  const Language lang = context.language;
  const SerialMode kind = batch.bodies.kind;
  std::string body = "<dl id=\"fields\">";
  const auto field = [&body, lang](Text name, std::string_view value, bool identifier = false) {
    body += "<dt>" + Escape(Say(name, lang)) + "</dt><dd" + (identifier ? " class=\"id\"" : "") + ">" + Escape(value) +
            "</dd>";
  };
  field(Text::Number, std::to_string(batch.id));
  field(Text::Status, Say(StatusText(batch.status), lang));
  if (batch.status == ledger::Status::Voided) field(Text::Reason, batch.void_reason);
  field(Text::Kind, std::string(ledger::KindName(kind)) +
                        (ledger::IsTestTac(kind, batch.bodies.first) ? " (" + std::string(Say(Text::TestTac, lang)) + ")"
                                                                     : std::string()));
  field(Text::Start, batch.start, true);
  field(Text::Step, std::to_string(batch.bodies.step));
  field(Text::Bodies, std::to_string(batch.bodies.count));
  field(Text::Copies, std::to_string(batch.copies));
  field(Text::First, ledger::IdentifierText(kind, batch.bodies.first), true);
  field(Text::Last, ledger::IdentifierText(kind, ledger::LastOf(batch.bodies)), true);
  field(Text::Station, batch.station);
  field(Text::Operator, batch.operator_name);
  field(Text::Time, batch.time_utc);
  field(Text::Version, batch.version);
  field(Text::Output, batch.output);
  field(Text::Sha256, batch.sha256, true);
  body += "</dl><p><a href=\"/api/batch/" + std::to_string(batch.id) + "\">" + Escape(Say(Text::Data, lang)) + "</a></p>";
  return HtmlResponse(context, Text::Batches, std::string(Say(Text::Batch, lang)) + " " + std::to_string(batch.id), body);
}

}  // namespace corvane::cli::serve
