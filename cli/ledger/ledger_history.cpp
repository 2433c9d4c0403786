// corvane ledger log: the history of every batch, oldest first.
#include "commands.h"
#include "file_io.h"
#include "ledger_records.h"
#include "ledger_session.h"
#include "text_encoding.h"

namespace corvane::cli {
namespace {

// A JSON string of UTF-8 text.
std::string Json(std::string_view text) {
  // Quotes are added here, so callers splice the result straight into an object. Bytes of 0x80 and
  // above pass through unchanged, which keeps UTF-8 sequences whole.
  std::string out = "\"";
  for (const char c : text) {
    // The cast matters where char is signed: a UTF-8 byte such as 0xc3 would be negative, pass the
    // test for control characters and index kHex below its start.
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 0x20 || byte == 0x7f) {
      static constexpr char kHex[] = "0123456789abcdef";
      out += "\\u00";
      out += kHex[byte >> 4];
      out += kHex[byte & 15];
    } else {
      out += c;
    }
  }
  return out + '"';
}

}  // namespace

std::string ShownName(std::string_view name) {
  // Conversion comes first, so the bytes tested below are the very ones that are shown.
  const std::string ansi = AnsiFromUtf8(std::string(name));
  std::string shown;
  shown.reserve(ansi.size());
  for (const char c : ansi) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7f) {
      // A tab, 0x09, becomes \x09, so a name cannot add a column to the tab-separated lines of
      // EventLines.
      static constexpr char kHex[] = "0123456789ABCDEF";
      shown += "\\x";
      shown += kHex[byte >> 4];
      shown += kHex[byte & 15];
    } else {
      shown += c;
    }
  }
  return shown;
}

std::string ProcessText(const ledger::ProcessIdentity& process) {
  // Both parts must be missing for "-": pid 0 with host h still gives "0@h".
  if (process.pid <= 0 && process.host.empty()) return "-";
  return std::to_string(process.pid) + "@" + ShownName(process.host);
}

std::string EventField(const ledger::Event& event) {
  // Padded to 15 characters, the column at which BatchDetails starts its values.
  std::string text = "event:         ";
  text += ledger::EventName(event.kind);
  text += ", " + event.time_utc + ", station '" + ShownName(event.station) + "', operator '" +
          ShownName(event.operator_name) + "', process " + ProcessText(event.process);
  // The reason is left out when empty here, while EventLines keeps its column so that each line
  // has eight.
  if (!event.reason.empty()) text += ", reason '" + ShownName(event.reason) + "'";
  return text + '\n';
}

std::string EventLines(const std::vector<ledger::Event>& events) {
  std::string text = "event\tbatch\ttime\tstation\toperator\tprocess\tstatus\treason\n";
  for (const ledger::Event& event : events) {
    text += ledger::EventName(event.kind);
    text += '\t' + std::to_string(event.batch_id) + '\t' + event.time_utc + '\t' + ShownName(event.station) + '\t' +
            ShownName(event.operator_name) + '\t' + ProcessText(event.process) + '\t';
    text += ledger::StatusName(event.status);
    text += '\t' + ShownName(event.reason) + '\n';
  }
  return text;
}

int RunLog(const Invocation& invocation) {
  const LedgerOptions& options = invocation.ledger;
  const auto store = OpenLedger(options);
  ledger::EventFilter filter;
  filter.since = options.since;
  // The option arrives in the program's encoding, but the ledger's names are UTF-8.
  filter.station = Utf8FromAnsi(options.station);
  const std::vector<ledger::Event> events = store->Events(filter);
  if (options.format != "json") {
    WriteStandardOutput(EventLines(events));
    return 0;
  }
  std::string text;
  for (const ledger::Event& event : events) {
    // One object a line. Names go through Json rather than ShownName, so they stay UTF-8, and
    // sha256 and login appear in this format alone.
    text += "{\"event\":" + Json(ledger::EventName(event.kind)) + ",\"batch\":" + std::to_string(event.batch_id) +
            ",\"time\":" + Json(event.time_utc) + ",\"station\":" + Json(event.station) +
            ",\"operator\":" + Json(event.operator_name) + ",\"pid\":" + std::to_string(event.process.pid) +
            ",\"host\":" + Json(event.process.host) + ",\"status\":" + Json(ledger::StatusName(event.status)) +
            ",\"reason\":" + Json(event.reason) + ",\"sha256\":" + Json(event.sha256) +
            ",\"login\":" + Json(event.login) + "}\n";
  }
  // Without events this writes an empty text, where the other format still writes its header.
  WriteStandardOutput(text);
  return 0;
}

}  // namespace corvane::cli
