// The store's queries for readers that browse it: filtered, ordered pages of
// the batch table and the issued bodies per day. Every value is a bound
// parameter; the order's column comes from a fixed table.
#include <charconv>

#include "database.h"
#include "store.h"

namespace corvane::ledger {
namespace {

// from_chars writes nothing when the text does not start with a number or does not fit, so such
// text, the empty one included, reads as 0.
std::int64_t ToInt(const std::string& text) {
  std::int64_t value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

// Past every time of the day: "2026-12-17T23:59:59Z" < "2026-12-17T~".
std::string DayEnd(std::string_view day) { return day.empty() ? std::string() : std::string(day) + "T~"; }

// The filter of a page, ?1 to ?4.
constexpr std::string_view kWhere =
    " WHERE (?1 = '' OR station = ?1) AND (?2 = '' OR status = ?2) AND (?3 = '' OR recorded_utc >= ?3) "
    "AND (?4 = '' OR recorded_utc < ?4)";

// The values stand in the order of ?1 to ?4. A page without a status binds the empty string, which
// kWhere takes as "do not filter on this".
std::vector<Value> FilterValues(const BatchPage& page) {
  return {page.station, std::string(page.status ? StatusName(*page.status) : std::string_view{}), page.from_day,
          DayEnd(page.to_day)};
}

std::string_view OrderColumn(BatchOrder order) {
  switch (order) {
    case BatchOrder::Id: return "id";
    case BatchOrder::Time: return "recorded_utc";
    case BatchOrder::Station: return "station";
    case BatchOrder::Bodies: return "body_count";
    case BatchOrder::Status: return "status";
  }
  // Reached only by a value outside the enumerators; the ORDER BY still gets a real column.
  return "id";
}

}  // namespace

// Uses the same filter as Page but neither limit nor offset, so the result is the total over all
// pages.
std::int64_t Store::Count(const BatchPage& page) {
  const std::vector<Value> values = FilterValues(page);
  const std::vector<Row> rows = database_->Query(std::string("SELECT count(*) FROM batches") + std::string(kWhere), values);
  return rows.empty() ? 0 : ToInt(rows[0][0]);
}

std::vector<Batch> Store::Page(const BatchPage& page) {
  std::vector<Value> values = FilterValues(page);
  // These become ?5 and ?6, so limit has to be appended before offset, right after the four filter
  // values.
  values.emplace_back(page.limit);
  values.emplace_back(page.offset);
  const std::string_view direction = page.descending ? " DESC" : " ASC";
  // The page's numbers, then each batch as Find reads it.
  std::string sql = "SELECT id FROM batches";
  sql += kWhere;
  sql += " ORDER BY ";
  sql += OrderColumn(page.order);
  sql += direction;
  // Many batches can share a station, status or count. The id settles such ties, so that a row
  // neither repeats on the next page nor drops out between two pages.
  if (page.order != BatchOrder::Id) {
    sql += ", id";
    sql += direction;
  }
  sql += " LIMIT ?5 OFFSET ?6";
  std::vector<Batch> batches;
  for (const Row& row : database_->Query(sql, values)) {
    // A number that Find has no batch for is skipped, so a page can hold fewer batches than its
    // limit.
    if (std::optional<Batch> batch = Find(ToInt(row[0]))) batches.push_back(std::move(*batch));
  }
  return batches;
}

std::vector<std::string> Store::Stations() {
  std::vector<std::string> names;
  for (Row& row : database_->Query("SELECT DISTINCT station FROM batches ORDER BY station", {})) {
    names.push_back(std::move(row[0]));
  }
  return names;
}

std::vector<DayCount> Store::IssuedPerDay(std::string_view from_day, std::string_view to_day) {
  // These bounds have no "empty means open" test as kWhere has. An empty from_day still admits
  // every day, but an empty to_day matches no row, since no text sorts before ''.
  const Value values[] = {std::string(from_day), DayEnd(to_day)};
  std::vector<DayCount> counts;
  for (Row& row : database_->Query(
           "SELECT substr(recorded_utc, 1, 10) AS day, station, sum(body_count) FROM batches "
           "WHERE status = 'issued' AND recorded_utc >= ?1 AND recorded_utc < ?2 "
           "GROUP BY substr(recorded_utc, 1, 10), station ORDER BY day, station",
           values)) {
    counts.push_back(DayCount{std::move(row[0]), std::move(row[1]), ToInt(row[2])});
  }
  return counts;
}

std::int64_t Store::EventCount() {
  const std::vector<Row> rows = database_->Query("SELECT count(*) FROM batch_events", {});
  return rows.empty() ? 0 : ToInt(rows[0][0]);
}

}  // namespace corvane::ledger
