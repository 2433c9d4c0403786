/*
 * Converts the ledger's statuses, kinds, bodies and clock time to text, and status and kind names
 * back, matching case exactly and keeping no state between calls.
 */
#include "batch.h"

#include <chrono>
#include <cstdio>

#include "check_char.h"
#include "identifier_space.h"

namespace corvane::ledger {

std::string_view StatusName(Status status) {
  switch (status) {
    case Status::Reserved: return "reserved";
    case Status::Issued: return "issued";
    case Status::Voided: return "voided";
  }
  return "reserved";
}

// Searches through StatusName, so both directions share one spelling; a status left out of this
// list could not be read back.
std::optional<Status> StatusFromName(std::string_view name) {
  for (const Status status : {Status::Reserved, Status::Issued, Status::Voided}) {
    if (StatusName(status) == name) return status;
  }
  return std::nullopt;
}

std::string_view KindName(SerialMode kind) { return kind == SerialMode::Imei ? "IMEI" : "MEID"; }

std::optional<SerialMode> KindFromName(std::string_view name) {
  if (name == "IMEI") return SerialMode::Imei;
  if (name == "MEID") return SerialMode::Meid;
  return std::nullopt;
}

std::string IdentifierText(SerialMode kind, std::int64_t value) {
  std::string body = BodyText(kind, value);
  // The check character is computed from the bare body before it is appended.
  body += ComputeCheckChar(body, kind);
  return body;
}

std::string UtcNow() {
  using namespace std::chrono;
  // Cut to whole seconds, so that the time of day splits into hours, minutes and seconds with no
  // fraction left.
  const auto now = floor<seconds>(system_clock::now());
  const auto day = floor<days>(now);
  const year_month_day date{day};
  const hh_mm_ss time{now - day};
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02dZ", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
                static_cast<int>(time.seconds().count()));
  return text;
}

}  // namespace corvane::ledger
