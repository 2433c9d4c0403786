// Find: pasted identifiers, each with the batches that hold it and its
// place in each batch's output, as the ledger's lookup gives them.
#include "lookup.h"
#include "page_parts.h"

namespace corvane::cli::serve {
namespace {

// The most identifiers one request looks up (a request line is bounded too).
constexpr std::size_t kMostIdentifiers = 1000;

// A verdict as a CSS class and a data attribute: its name with dashes.
std::string VerdictClass(ledger::Verdict verdict) {
  // A space in a class attribute would split the name into two classes, so each space becomes a
  // dash. The name is the untranslated one, which keeps the value the same in every language.
  std::string name(ledger::VerdictName(verdict));
  for (char& c : name) {
    if (c == ' ') c = '-';
  }
  return name;
}

// The switch has no default, so a compiler can warn when a verdict is added without a text. The
// return after it serves only a value outside the enum.
Text VerdictText(ledger::Verdict verdict) {
  switch (verdict) {
    case ledger::Verdict::Issued: return Text::Issued;
    case ledger::Verdict::NotIssued: return Text::NotIssued;
    case ledger::Verdict::NotInLedger: return Text::NotInLedger;
    case ledger::Verdict::WrongCheck: return Text::WrongCheck;
    case ledger::Verdict::NotIdentifier: return Text::BadIdentifier;
  }
  return Text::BadIdentifier;
}

// Writes one row for each lookup, with an empty holders array when no batch holds the identifier.
// A batch that holds several identifiers is written out in full under each of them.
std::string Json(const ledger::LookupResult& result) {
  JsonArray rows;
  for (const ledger::Lookup& lookup : result.lookups) {
    JsonArray holders;
    for (const ledger::Holder& holder : lookup.holders) {
      // holder.batch is a position in result.batches, not a batch id. The place numbers go out as
      // they are, including 0 or less, where the HTML table shows a dash.
      holders.Add(JsonObject()
                      .Number("index", holder.index)
                      .Number("entry", holder.place.first_entry)
                      .Number("line", holder.place.line)
                      .Number("column", holder.place.column)
                      .Raw("batch", BatchJson(result.batches[holder.batch]))
                      .Done());
    }
    rows.Add(JsonObject()
                 .Text("identifier", lookup.identifier)
                 .Text("verdict", ledger::VerdictName(lookup.verdict))
                 .Raw("holders", holders.Done())
                 .Done());
  }
  return JsonObject().Raw("identifiers", rows.Done()).Done();
}

}  // namespace

Response FindPage(const Context& context, bool json) {
  const std::string pasted = context.target.Value("ids");
  // The cap is applied while splitting, so the lookup never gets more than 1000 words however long
  // the pasted text is.
  const std::vector<std::string> words = Words(pasted, kMostIdentifiers);
  const ledger::LookupResult result = ledger::LookUp(context.store, words);
  if (json) return JsonResponse(Json(result));
  const Language lang = context.language;
  const auto say = [lang](Text text) { return Escape(Say(text, lang)); };
  // The pasted text is put back whole, so the user can correct it and search again. Escape keeps a
  // closing textarea tag inside it from ending the field early.
  std::string body = "<form method=\"get\" action=\"/find\"><label style=\"flex:1 1 100%\">" + say(Text::FindHint) +
                     "<textarea name=\"ids\" spellcheck=\"false\">" + Escape(pasted) +
                     "</textarea></label><button type=\"submit\">" + say(Text::Find) + "</button></form>";
  // Without lookups, as on a first visit, the page is the form alone.
  if (!result.lookups.empty()) {
    body += "<div class=\"scroll\"><table id=\"found\"><thead><tr><th>" + say(Text::Identifier) + "</th><th>" +
            say(Text::Result) + "</th><th class=\"n\">" + say(Text::Batch) + "</th><th>" + say(Text::Status) +
            "</th><th class=\"n\">" + say(Text::Line) + "</th><th class=\"n\">" + say(Text::Column) + "</th><th>" +
            say(Text::Station) + "</th><th>" + say(Text::Time) + "</th><th>" + say(Text::Output) +
            "</th></tr></thead><tbody>";
    for (const ledger::Lookup& lookup : result.lookups) {
      const std::string verdict = VerdictClass(lookup.verdict);
      // The first two cells are built once and repeated for each holder, so every row can be read
      // by itself. Every verdict except Issued gets the warn class.
      const std::string head = "<tr data-result=\"" + verdict + "\">" + IdCell(lookup.identifier) + "<td class=\"" +
                               (lookup.verdict == ledger::Verdict::Issued ? "" : "warn") + "\">" +
                               say(VerdictText(lookup.verdict)) + "</td>";
      if (lookup.holders.empty()) {
        // The table has nine columns and head fills two, so the empty cell spans the other seven.
        // Adding a column means changing this number too.
        body += head + "<td colspan=\"7\"></td></tr>";
        continue;
      }
      // One row for each batch that holds it, oldest first.
      for (const ledger::Holder& holder : lookup.holders) {
        const ledger::Batch& batch = result.batches[holder.batch];
        // Lines and columns count from 1, so 0 or less means there is no place to show and becomes
        // a dash.
        const auto place = [](std::int64_t number) { return number > 0 ? std::to_string(number) : std::string("-"); };
        body += head + "<td class=\"n\" data-field=\"batch\">" + BatchLink(batch.id) + "</td>" +
                StatusCell(batch.status, lang) + "<td class=\"n\" data-field=\"line\">" + place(holder.place.line) +
                "</td><td class=\"n\" data-field=\"column\">" + place(holder.place.column) + "</td><td>" +
                Escape(batch.station) + "</td><td>" + Escape(batch.time_utc) + "</td><td>" + Escape(batch.output) +
                "</td></tr>";
      }
    }
    body += "</tbody></table></div>";
  }
  return HtmlResponse(context, Text::Find, Say(Text::Find, lang), body);
}

}  // namespace corvane::cli::serve
