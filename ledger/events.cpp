/*
 * Names the ledger's event kinds and reads names back by comparing each entry of kKinds with
 * EventName, exact case only.
 */
#include "events.h"

namespace corvane::ledger {
namespace {

// A kind added to the enum must be listed here too, or EventFromName returns nothing for its name.
constexpr EventKind kKinds[] = {EventKind::Reserved,  EventKind::Issued,   EventKind::Voided,
                                EventKind::Confirmed, EventKind::Imported, EventKind::Copied};

}  // namespace

std::string_view EventName(EventKind kind) {
  switch (kind) {
    case EventKind::Reserved: return "reserved";
    case EventKind::Issued: return "issued";
    case EventKind::Voided: return "voided";
    case EventKind::Confirmed: return "confirmed";
    case EventKind::Imported: return "imported";
    case EventKind::Copied: return "copied";
  }
  return "reserved";
}

std::optional<EventKind> EventFromName(std::string_view name) {
  for (const EventKind kind : kKinds) {
    if (EventName(kind) == name) return kind;
  }
  return std::nullopt;
}

}  // namespace corvane::ledger
