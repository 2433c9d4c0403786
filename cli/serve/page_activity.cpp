// Activity: the identifiers issued per day and station over a period, as
// stacked columns and as a table.
#include <algorithm>
#include <cstdio>
#include <map>

#include "page_parts.h"
#include "svg.h"

namespace corvane::cli::serve {
namespace {

constexpr std::int64_t kDefaultDays = 30;
constexpr std::int64_t kMostDays = 366;

// Days since 1970-01-01 of a civil date, and back (the proleptic Gregorian calendar).
std::int64_t DayNumber(std::string_view day) {
  // Cuts at fixed positions, so the text must have the form YYYY-MM-DD; stoll and stoi throw on
  // anything that does not start with a number. Callers test outside input with IsDay first.
  std::int64_t y = std::stoll(std::string(day.substr(0, 4)));
  const unsigned m = static_cast<unsigned>(std::stoi(std::string(day.substr(5, 2))));
  const unsigned d = static_cast<unsigned>(std::stoi(std::string(day.substr(8, 2))));
  // Years are counted from March, so January and February belong to the year before and a leap day
  // comes last in its year.
  y -= m <= 2;
  // Eras of 400 years have equal length, 146097 days. The 399 makes the division round down for
  // negative years as well.
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const auto yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // For 2024-03-01 the era is 5, the year in it 24 and the day of the year 0, so doe is 8766 and
  // the result 730485 + 8766 - 719468 = 19783.
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

// Undoes DayNumber step by step: 19783 gives 739251, era 5, doe 8766, yoe 24, doy 0, and so
// 2024-03-01.
std::string DayText(std::int64_t z) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const auto doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned d = doy - (153 * mp + 2) / 5 + 1;
  const unsigned m = mp < 10 ? mp + 3 : mp - 9;
  const std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2);
  char text[48];
  // The clamp holds the year to four digits, which keeps the text in the form that DayNumber cuts.
  std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(std::clamp<std::int64_t>(y, 0, 9999)), m, d);
  return text;
}

// Day numbers, both ends included; Asked returns them with first not after last.
struct Period {
  std::int64_t first = 0;
  std::int64_t last = 0;
};

// The asked period, or the last 30 days; at most 366 days, ending at `to`.
Period Asked(const Target& target) {
  const std::string from = target.Value("from");
  const std::string to = target.Value("to");
  Period period;
  // A missing or malformed date falls back to its default: today in UTC for the end, 29 days
  // before the end for the start. With only `to` = 2024-03-30 the period starts on 2024-03-01.
  period.last = IsDay(to) ? DayNumber(to) : DayNumber(ledger::UtcNow().substr(0, 10));
  period.first = IsDay(from) ? DayNumber(from) : period.last - (kDefaultDays - 1);
  // The swap has to come before the cap, which moves only `first` and relies on it being the
  // earlier day.
  if (period.first > period.last) std::swap(period.first, period.last);
  period.first = std::max(period.first, period.last - (kMostDays - 1));
  return period;
}

}  // namespace

// Both forms of the answer rest on the same counts from the store: JSON lists them as they come,
// while the page arranges them by day and station for the chart and then lists them in a table.
Response ActivityPage(const Context& context, bool json) {
  const Period period = Asked(context.target);
  // Written anew from day numbers, so these hold only digits and hyphens and can go into the
  // form's attributes without escaping.
  const std::string from = DayText(period.first);
  const std::string to = DayText(period.last);
  const std::vector<ledger::DayCount> counts = context.store.IssuedPerDay(from, to);
  if (json) {
    JsonArray rows;
    for (const ledger::DayCount& count : counts) {
      rows.Add(JsonObject().Text("day", count.day).Text("station", count.station).Number("identifiers", count.bodies).Done());
    }
    return JsonResponse(JsonObject().Text("from", from).Text("to", to).Raw("days", rows.Done()).Done());
  }
  StackedColumns chart;
  std::map<std::string, std::size_t> series;
  // Names are gathered first and numbered afterwards in the map's sorted order, so columns and
  // colours do not depend on the order of the rows: B, A, B gives A index 0 and B index 1.
  for (const ledger::DayCount& count : counts) series.emplace(count.station, 0);
  for (auto& [name, index] : series) {
    index = chart.series.size();
    chart.series.push_back(name);
  }
  for (std::int64_t day = period.first; day <= period.last; ++day) chart.days.push_back(DayText(day));
  // Starts every day and station at 0, so days without issues keep their place in the chart.
  chart.values.assign(chart.days.size(), std::vector<std::int64_t>(chart.series.size(), 0));
  for (const ledger::DayCount& count : counts) {
    // Such a row cannot be placed in the chart, but the table and its total below still include
    // it.
    if (!IsDay(count.day)) continue;
    const std::int64_t d = DayNumber(count.day) - period.first;
    if (d >= 0 && d < static_cast<std::int64_t>(chart.days.size())) {
      // Adds rather than assigns, so several rows for one day and station sum up. The station is
      // already in the map, so the lookup inserts nothing.
      chart.values[static_cast<std::size_t>(d)][series[count.station]] += count.bodies;
    }
  }
  const Language lang = context.language;
  const auto say = [lang](Text text) { return Escape(Say(text, lang)); };
  std::string body = "<form method=\"get\" action=\"/activity\"><label>" + say(Text::From) +
                     "<input type=\"date\" name=\"from\" value=\"" + from + "\"></label><label>" + say(Text::To) +
                     "<input type=\"date\" name=\"to\" value=\"" + to + "\"></label><button type=\"submit\">" +
                     say(Text::Show) + "</button></form>";
  // Kept unescaped, as the heading escapes its own copy.
  const std::string caption = std::string(Say(Text::PerDay, lang)) + ", " + from + " – " + to;
  body += "<h2>" + Escape(caption) + "</h2><div class=\"chart\">" + ColumnChart(chart, caption) + "</div>";
  body += "<ul class=\"legend\">";
  // The colour goes by the index in chart.series, the same index that picks the station's column
  // in chart.values.
  for (std::size_t s = 0; s < chart.series.size(); ++s) {
    body += "<li><span class=\"swatch\" style=\"background:" + std::string(SeriesColour(s)) + "\"></span>" +
            Escape(chart.series[s]) + "</li>";
  }
  body += "</ul><div class=\"scroll\"><table id=\"activity\"><thead><tr><th>" + say(Text::Days) + "</th><th>" +
          say(Text::Station) + "</th><th class=\"n\">" + say(Text::Identifiers) + "</th></tr></thead><tbody>";
  std::int64_t total = 0;
  for (const ledger::DayCount& count : counts) {
    body += "<tr><td>" + Escape(count.day) + "</td><td>" + Escape(count.station) + "</td>" + NumberCell(count.bodies) +
            "</tr>";
    total += count.bodies;
  }
  body += "<tr><th colspan=\"2\">" + say(Text::Total) + "</th><td class=\"n\" id=\"total\">" + std::to_string(total) +
          "</td></tr></tbody></table></div>";
  return HtmlResponse(context, Text::Activity, Say(Text::Activity, lang), body);
}

}  // namespace corvane::cli::serve
