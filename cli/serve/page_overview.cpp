// Overview: one row per prefix with its usage and a bar; the numbers are
// those of `corvane ledger usage`.
#include "identifier_space.h"
#include "page_parts.h"
#include "svg.h"
#include "usage.h"

namespace corvane::cli::serve {
namespace {

using ledger::PrefixUsage;

// Gives an empty text when no body is free. Both callers test next_free first, because they show
// that case as null or as Full.
std::string NextFree(const PrefixUsage& usage) {
  return usage.next_free ? ledger::BodyText(usage.kind, *usage.next_free) : std::string();
}

// The fields of `corvane ledger usage --format json`, in its order.
std::string Json(const std::vector<PrefixUsage>& usages) {
  // Rows keep the order of the usages, and an empty ledger gives an empty array.
  JsonArray rows;
  for (const PrefixUsage& usage : usages) {
    JsonObject row;
    // IsTestTac takes a body, not a prefix, so the prefix is multiplied by its size to get its
    // first body: prefix 35123456 with size 1,000,000 gives 35123456000000.
    row.Text("kind", ledger::KindName(usage.kind))
        .Text("prefix", ledger::PrefixText(usage.kind, usage.prefix))
        .Raw("test", ledger::IsTestTac(usage.kind, usage.prefix * usage.size) ? "true" : "false")
        .Number("size", usage.size)
        .Number("issued", usage.issued)
        .Number("reserved", usage.reserved)
        .Number("voided", usage.voided)
        .Number("free", usage.free)
        .Number("largest_free_run", usage.largest_free_run)
        .Number("used_per_mille", usage.UsedPerMille());
    // The key is present in both cases, so a reader can tell a full prefix from a missing field.
    if (usage.next_free) {
      row.Text("next_free", NextFree(usage));
    } else {
      row.Raw("next_free", "null");
    }
    row.Raw("warning", usage.Warned() ? "true" : "false");
    rows.Add(row.Done());
  }
  return JsonObject().Raw("prefixes", rows.Done()).Done();
}

}  // namespace

Response OverviewPage(const Context& context, bool json) {
  // The context is const but holds the cache by reference, so this page can update the cache that
  // its caller keeps for later requests.
  UsageCache& cache = context.usage;
  // Counted before the usage is read. An event added in between makes the usages newer than the
  // stored count, so the next request counts again; the other order could keep old numbers under a
  // new count.
  const std::int64_t events = context.store.EventCount();
  // The cache starts at -1, which no count equals, so the first request always fills it.
  if (events != cache.events) {
    cache.usages = ledger::UsageOf(context.store);
    // Set only after UsageOf has returned: if that throws, the old count stays and the next
    // request tries again.
    cache.events = events;
  }
  const std::vector<PrefixUsage>& usages = cache.usages;
  if (json) return JsonResponse(Json(usages));
  const Language lang = context.language;
  const auto say = [lang](Text text) { return Escape(Say(text, lang)); };
  std::string body;
  // Only the HTML page needs this case, as the JSON has already been answered with an empty list.
  if (usages.empty()) {
    body = "<p>" + say(Text::NoBatches) + "</p>";
    return HtmlResponse(context, Text::Overview, Say(Text::Overview, lang), body);
  }
  // The share used, its bar and its warning first, so that a phone shows them without scrolling.
  body = "<div class=\"scroll\"><table id=\"usage\"><thead><tr><th>" + say(Text::Kind) + "</th><th>" +
         say(Text::Prefix) + "</th><th class=\"n\">" + say(Text::Used) + "</th><th></th><th></th><th class=\"n\">" +
         say(Text::Issued) + "</th><th class=\"n\">" + say(Text::Reserved) + "</th><th class=\"n\">" +
         say(Text::Voided) + "</th><th class=\"n\">" + say(Text::Free) + "</th><th class=\"n\">" +
         say(Text::LargestFreeRun) + "</th><th>" + say(Text::NextFree) + "</th></tr></thead><tbody>";
  for (const PrefixUsage& usage : usages) {
    const std::string prefix = ledger::PrefixText(usage.kind, usage.prefix);
    const bool warned = usage.Warned();
    const std::string used = usage.UsedPercentText();
    // The data attributes carry the kind and prefix untranslated, so a script can find a row
    // whatever the browser's language.
    body += "<tr data-kind=\"" + Escape(ledger::KindName(usage.kind)) + "\" data-prefix=\"" + Escape(prefix) + "\">";
    body += "<td>" + Escape(ledger::KindName(usage.kind)) + "</td><td class=\"id\">" + Escape(prefix);
    if (ledger::IsTestTac(usage.kind, usage.prefix * usage.size)) body += " <span class=\"muted\">" + say(Text::TestTac) + "</span>";
    body += "</td>";
    // The cell shows the percentage as text and keeps the whole per mille number in data-value, so
    // a reader of the markup need not parse the text.
    body += "<td class=\"n\" data-field=\"used_per_mille\" data-value=\"" + std::to_string(usage.UsedPerMille()) +
            "\">" + Escape(used) + "</td>";
    // The bar gets the issued and reserved counts apart, measured against the size. Its label
    // joins the prefix, the percentage and the counts, in the form 35123456: 25% (250000 /
    // 1000000).
    body += "<td class=\"bar\">" +
            UsageBar(usage.issued, usage.reserved, usage.size, warned,
                     prefix + ": " + used + " (" + std::to_string(usage.used()) + " / " + std::to_string(usage.size) + ")") +
            "</td>";
    // The empty cell keeps the later columns under their headings when there is no warning.
    body += warned ? "<td class=\"warn\">" + say(Text::Warning) + "</td>" : "<td></td>";
    body += "<td class=\"n\" data-field=\"issued\">" + std::to_string(usage.issued) + "</td>";
    body += "<td class=\"n\" data-field=\"reserved\">" + std::to_string(usage.reserved) + "</td>";
    body += "<td class=\"n\" data-field=\"voided\">" + std::to_string(usage.voided) + "</td>";
    body += "<td class=\"n\" data-field=\"free\">" + std::to_string(usage.free) + "</td>";
    body += "<td class=\"n\" data-field=\"largest_free_run\">" + std::to_string(usage.largest_free_run) + "</td>";
    body += "<td class=\"id\" data-field=\"next_free\">" +
            (usage.next_free ? Escape(NextFree(usage)) : say(Text::Full)) + "</td>";
    body += "</tr>";
  }
  body += "</tbody></table></div>";
  return HtmlResponse(context, Text::Overview, Say(Text::Overview, lang), body);
}

}  // namespace corvane::cli::serve
