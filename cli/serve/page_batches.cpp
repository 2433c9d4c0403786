// Batches: the batch table filtered by station, status and days, ordered,
// a page at a time; the store counts and fetches only the page.
#include <array>
#include <charconv>

#include "page_parts.h"

namespace corvane::cli::serve {
namespace {

// The limit, the offset, the page count and the page_size in the JSON all rest on this one value.
// Using another number in one of them would skip or repeat rows between pages.
constexpr std::int64_t kPageSize = 50;

// Ties the value of the order parameter to the store's ordering and to the label in the form. Read
// and Form both go through this table, so a new order needs only a new row and the larger array
// size.
struct OrderName {
  std::string_view name;
  ledger::BatchOrder order;
  Text text;
};
constexpr std::array<OrderName, 5> kOrders = {{{"id", ledger::BatchOrder::Id, Text::Number},
                                               {"time", ledger::BatchOrder::Time, Text::Time},
                                               {"station", ledger::BatchOrder::Station, Text::Station},
                                               {"bodies", ledger::BatchOrder::Bodies, Text::Bodies},
                                               {"status", ledger::BatchOrder::Status, Text::Status}}};

// The filter and page that the query asks for; what it cannot read is left out.
struct Asked {
  // The same object goes to both Count and Page, so the total and the rows come from one filter.
  ledger::BatchPage page;
  // Used when the query names no known order. Read then leaves page.order at the default of
  // BatchPage, so that default has to be the Id order for this name to be true.
  std::string order_name = "id";
  std::int64_t number = 1;  // the page, from 1
};

// Turns the query into a filter without ever failing: a value that cannot be read leaves its
// default in place, so an old or mistyped link still gives a page.
Asked Read(const Target& target) {
  Asked asked;
  ledger::BatchPage& page = asked.page;
  page.station = target.Value("station");
  page.status = ledger::StatusFromName(target.Value("status"));
  // Only text that IsDay accepts is copied. Query relies on this, as it puts both days into the
  // link without encoding them.
  if (IsDay(target.Value("from"))) page.from_day = target.Value("from");
  if (IsDay(target.Value("to"))) page.to_day = target.Value("to");
  for (const OrderName& order : kOrders) {
    if (order.name == target.Value("order")) {
      page.order = order.order;
      asked.order_name = order.name;
    }
  }
  // Anything but exactly asc means descending, so a request without dir lists the highest values
  // first.
  page.descending = target.Value("dir") != "asc";
  const std::string number = target.Value("page");
  std::int64_t value = 1;
  // The whole text has to be a number: 12x stops before the end and is refused, and an empty value
  // is an error, so both give page 1. The upper bound keeps the offset far from overflow, since
  // (1,000,000,000 - 1) * 50 is 49,999,999,950.
  const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
  if (error == std::errc() && end == number.data() + number.size() && value >= 1 && value <= 1'000'000'000) {
    asked.number = value;
  }
  page.limit = kPageSize;
  // Pages count from 1 and rows from 0: page 1 starts at offset 0, and page 3 at 100, which shows
  // the 101st to the 150th row.
  page.offset = (asked.number - 1) * kPageSize;
  return asked;
}

// The query of this filter and order at page `number`.
std::string Query(const Asked& asked, std::int64_t number) {
  const ledger::BatchPage& page = asked.page;
  // Only the station is free text and needs UrlEncode; the rest are fixed names, numbers or days
  // checked in Read. The result holds bare ampersands, so a caller has to Escape it before placing
  // it in an href.
  std::string query = "?station=" + UrlEncode(page.station) + "&status=" +
                      (page.status ? std::string(ledger::StatusName(*page.status)) : std::string()) +
                      "&from=" + page.from_day + "&to=" + page.to_day + "&order=" + asked.order_name +
                      "&dir=" + (page.descending ? "desc" : "asc") + "&page=" + std::to_string(number);
  return query;
}

// Escapes both value and label, so callers pass plain text.
std::string Option(std::string_view value, std::string_view label, bool selected) {
  return "<option value=\"" + Escape(value) + "\"" + (selected ? " selected" : "") + ">" + Escape(label) + "</option>";
}

// Sends its fields by GET, so a filtered list has an address that can be kept. It has no page
// field on purpose of effect: a new filter or order starts again at page 1.
std::string Form(const Context& context, const Asked& asked) {
  const Language lang = context.language;
  const auto say = [lang](Text text) { return Escape(Say(text, lang)); };
  const ledger::BatchPage& page = asked.page;
  std::string form = "<form method=\"get\" action=\"/batches\"><label>" + say(Text::Station) + "<select name=\"station\">";
  // The empty value stands for no station filter, and it is selected when the query gave none.
  form += Option("", Say(Text::Any, lang), page.station.empty());
  for (const std::string& station : context.store.Stations()) form += Option(station, station, station == page.station);
  form += "</select></label><label>" + say(Text::Status) + "<select name=\"status\">";
  form += Option("", Say(Text::Any, lang), !page.status);
  for (const ledger::Status status : {ledger::Status::Issued, ledger::Status::Reserved, ledger::Status::Voided}) {
    // Compares an optional with a status: with no status asked for, no option here matches and the
    // Any option above stays selected.
    form += Option(ledger::StatusName(status), Say(StatusText(status), lang), page.status == status);
  }
  form += "</select></label><label>" + say(Text::From) + "<input type=\"date\" name=\"from\" value=\"" +
          Escape(page.from_day) + "\"></label><label>" + say(Text::To) + "<input type=\"date\" name=\"to\" value=\"" +
          Escape(page.to_day) + "\"></label><label>" + say(Text::Order) + "<select name=\"order\">";
  for (const OrderName& order : kOrders) form += Option(order.name, Say(order.text, lang), order.name == asked.order_name);
  form += "</select></label><label>&#8597;<select name=\"dir\">" + Option("desc", "9 → 1", page.descending) +
          Option("asc", "1 → 9", !page.descending) + "</select></label><button type=\"submit\">" + say(Text::Filter) +
          "</button></form>";
  return form;
}

}  // namespace

Response BatchesPage(const Context& context, bool json) {
  const Asked asked = Read(context.target);
  // The total has to cover every match, not just the rows of this page, because the page count is
  // worked out from it.
  const std::int64_t total = context.store.Count(asked.page);
  const std::vector<ledger::Batch> batches = context.store.Page(asked.page);
  // Rounds up: 100 matches give 149 / 50 = 2 pages, and 101 give 150 / 50 = 3. No matches would
  // give 0, so that case is set to 1 and the page reads 1 / 1.
  const std::int64_t pages = total == 0 ? 1 : (total + kPageSize - 1) / kPageSize;
  if (json) {
    JsonArray rows;
    for (const ledger::Batch& batch : batches) rows.Add(BatchJson(batch));
    // The page field repeats the number asked for, even when it is greater than pages; a reader
    // should compare the two.
    return JsonResponse(JsonObject()
                            .Number("total", total)
                            .Number("page", asked.number)
                            .Number("pages", pages)
                            .Number("page_size", kPageSize)
                            .Raw("batches", rows.Done())
                            .Done());
  }
  const Language lang = context.language;
  const auto say = [lang](Text text) { return Escape(Say(text, lang)); };
  std::string body = Form(context, asked);
  body += "<p id=\"count\">" + std::to_string(total) + " " + say(Text::Matching) + " · " + say(Text::PageOf) + " " +
          std::to_string(asked.number) + " / " + std::to_string(pages) + "</p>";
  body += "<div class=\"scroll\"><table id=\"batches\"><thead><tr><th class=\"n\">" + say(Text::Number) + "</th><th>" +
          say(Text::Status) + "</th><th>" + say(Text::Kind) + "</th><th>" + say(Text::First) + "</th><th>" +
          say(Text::Last) + "</th><th class=\"n\">" + say(Text::Bodies) + "</th><th>" + say(Text::Station) + "</th><th>" +
          say(Text::Operator) + "</th><th>" + say(Text::Time) + "</th></tr></thead><tbody>";
  for (const ledger::Batch& batch : batches) {
    const SerialMode kind = batch.bodies.kind;
    body += "<tr><td class=\"n\">" + BatchLink(batch.id) + "</td>" + StatusCell(batch.status, lang) + "<td>" +
            Escape(ledger::KindName(kind)) + "</td>" + IdCell(ledger::IdentifierText(kind, batch.bodies.first)) +
            IdCell(ledger::IdentifierText(kind, ledger::LastOf(batch.bodies))) + NumberCell(batch.bodies.count) +
            "<td>" + Escape(batch.station) + "</td><td>" + Escape(batch.operator_name) + "</td><td>" +
            Escape(batch.time_utc) + "</td></tr>";
  }
  body += "</tbody></table></div><nav class=\"pager\">";
  if (asked.number > 1) {
    // A page past the end leads back to the last real one: on page 9 of 3, min(8, 3) links to page
    // 3 and not to another empty page.
    body += "<a rel=\"prev\" href=\"/batches" + Escape(Query(asked, std::min(asked.number - 1, pages))) + "\">" +
            say(Text::Previous) + "</a>";
  }
  // The last page, and any number past it, gets no link onward.
  if (asked.number < pages) {
    body += "<a rel=\"next\" href=\"/batches" + Escape(Query(asked, asked.number + 1)) + "\">" + say(Text::Next) + "</a>";
  }
  body += "</nav>";
  return HtmlResponse(context, Text::Batches, Say(Text::Batches, lang), body);
}

}  // namespace corvane::cli::serve
