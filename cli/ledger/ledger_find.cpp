// corvane ledger find: which batch holds each identifier, and where it
// stands in that batch's output. The lists are read as check reads them:
// lines ended by LF or CR LF, a UTF-8 byte-order mark set apart, UTF-16 and
// UTF-32 refused, several identifiers to a line as generate writes them,
// spaces cleaned away.
#include <algorithm>

#include "commands.h"
#include "completion.h"
#include "file_io.h"
#include "ledger_records.h"
#include "ledger_session.h"
#include "line_check.h"
#include "line_reader.h"
#include "lookup.h"
#include "text_encoding.h"
#include "text_start.h"

namespace corvane::cli {
namespace {

using ledger::Verdict;

// An input's bytes for a terminal: control characters and bytes of 80 hex
// and more as \xHH (a list may hold anything).
std::string ShownInput(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string shown;
  // The limit counts bytes before escaping, so the result can grow to four times kShownStart, plus
  // the dots. Byte 1B becomes \x1B: 1B >> 4 is 1, and 1B & 15 is 11, the digit B. Byte 7F is
  // escaped too.
  for (const char c : text.substr(0, kShownStart)) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte >= 0x7f) {
      shown += "\\x";
      shown += kHex[byte >> 4];
      shown += kHex[byte & 15];
    } else {
      shown += c;
    }
  }
  if (text.size() > kShownStart) shown += "...";
  return shown;
}

// The identifiers of the lists, in order: each column of each line that is
// not empty, cleaned as check cleans it.
void ReadList(const std::string& path, std::vector<std::string>& out) {
  InputFile input = InputFile::Open(path);
  // The lambdas hold references, so input, text and lines must be declared in this order and live
  // until the loop ends.
  TextInput text(DisplayName(path, false), [&input](char* data, std::size_t size) { return input.Read(data, size); });
  LineReader lines([&text](char* data, std::size_t size) { return text.Read(data, size); });
  std::string_view line;
  std::vector<std::string_view> columns;
  while (lines.Next(line)) {
    if (lines.length() > line.size()) {
      // The line is longer than the part the reader kept, so it is neither split nor cleaned. One
      // byte more than ShownInput prints is stored, if there is one, which makes it add the dots.
      out.emplace_back(line.substr(0, kShownStart + 1));
      continue;
    }
    SplitColumns(line, columns);
    if (columns.empty()) columns.push_back(line);
    for (const std::string_view column : columns) {
      std::string cleaned = CleanLine(column);
      // A blank column is skipped, but one that cleans to nothing and held a NUL byte stays in as
      // an empty identifier, so that it is passed to the lookup instead of vanishing.
      if (cleaned.empty() && column.find('\0') == std::string_view::npos) continue;
      out.push_back(std::move(cleaned));
    }
  }
}

std::string Json(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out = "\"";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 0x20 || byte >= 0x7f) {
      // Identifiers as given may hold any byte; names are UTF-8.
      out += "\\u00";
      out += kHex[byte >> 4];
      out += kHex[byte & 15];
    } else {
      out += c;
    }
  }
  return out + '"';
}

// Leaves bytes of 80 hex and more as they are, so valid UTF-8 stays valid; nothing here checks
// that it is.
std::string JsonName(std::string_view utf8) {
  std::string out = "\"";
  for (const char c : utf8) {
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

// Zero or less stands for a place that is not known. AppendText makes the same test on the line
// and prints dashes.
std::string Number(std::int64_t value) { return value > 0 ? std::to_string(value) : "null"; }

std::string ResultText(const ledger::Lookup& lookup) {
  if (lookup.verdict == Verdict::WrongCheck) {
    return "wrong check character (expected " + std::string(1, lookup.expected_check) + ")";
  }
  return std::string(ledger::VerdictName(lookup.verdict));
}

// The columns of a batch in find's table, made once a batch.
std::string BatchColumns(const ledger::Batch& batch) {
  // Ends with a tab so that AppendText can put the entry number straight after it. Six of the
  // eleven columns in RunFind's header come from here.
  return std::to_string(batch.id) + '\t' + std::string(ledger::StatusName(batch.status)) + '\t' +
         ShownName(batch.station) + '\t' + ShownName(batch.operator_name) + '\t' + batch.time_utc + '\t' +
         ShownName(batch.output) + '\t';
}

// Writes a row per holder, as an identifier can stand in several batches, such as a voided one and
// a later one that took its bodies. batch_columns must keep the order of result.batches, because
// holder.batch is an index, not the batch's number.
void AppendText(const std::vector<std::string>& batch_columns, const ledger::Lookup& lookup, std::string& out) {
  const std::string head = ShownInput(lookup.identifier) + '\t' + ResultText(lookup);
  // Nine dashes fill the columns from batch to column, so this row is as wide as the header.
  if (lookup.holders.empty()) {
    out += head + "\t-\t-\t-\t-\t-\t-\t-\t-\t-\n";
    return;
  }
  for (const ledger::Holder& holder : lookup.holders) {
    const ledger::Place& place = holder.place;
    out += head;
    out += '\t';
    out += batch_columns[holder.batch];
    out += std::to_string(place.first_entry);
    // Copies turn the entry into a range: first entry 5 and last entry 7 give 5-7.
    if (place.last_entry != place.first_entry) {
      out += '-';
      out += std::to_string(place.last_entry);
    }
    if (place.line > 0) {
      out += '\t';
      out += std::to_string(place.line);
      out += '\t';
      out += std::to_string(place.column);
      if (place.last_entry != place.first_entry) {
        out += " (last copy: line " + std::to_string(place.last_line) + ", column " +
               std::to_string(place.last_column) + ")";
      }
      out += '\n';
    } else {
      out += "\t-\t-\n";
    }
  }
}

void AppendJson(const ledger::LookupResult& result, const ledger::Lookup& lookup, std::string& out) {
  // Without holders the batches array stays empty, and the object is still written.
  out += "{\"identifier\":" + Json(lookup.identifier) + ",\"result\":" + Json(ResultText(lookup)) + ",\"batches\":[";
  bool first = true;
  for (const ledger::Holder& holder : lookup.holders) {
    const ledger::Batch& batch = result.batches[holder.batch];
    const ledger::Place& place = holder.place;
    if (!first) out += ',';
    first = false;
    out += "{\"batch\":" + std::to_string(batch.id) + ",\"status\":" + Json(ledger::StatusName(batch.status)) +
           ",\"station\":" + JsonName(batch.station) + ",\"operator\":" + JsonName(batch.operator_name) +
           ",\"time\":" + Json(batch.time_utc) + ",\"output\":" + JsonName(batch.output) +
           ",\"entry\":" + std::to_string(place.first_entry) + ",\"last_entry\":" + std::to_string(place.last_entry) +
           ",\"line\":" + Number(place.line) + ",\"column\":" + Number(place.column) +
           ",\"last_line\":" + Number(place.last_line) + ",\"last_column\":" + Number(place.last_column) + "}";
  }
  out += "]}\n";
}

}  // namespace

int RunFind(const Invocation& invocation) {
  const LedgerOptions& options = invocation.ledger;
  std::vector<std::string> identifiers = options.identifiers;
  // Identifiers from the command line come first, then those of each list in the order given. All
  // lists are read before the ledger is opened.
  for (const std::string& path : options.lists) ReadList(path, identifiers);
  const auto store = OpenLedger(options);
  // Left unset without --meid, rather than set to IMEI, so that both kinds may be mixed.
  std::optional<SerialMode> kind;
  if (invocation.mode == SerialMode::Meid) kind = SerialMode::Meid;
  const ledger::LookupResult result = ledger::LookUp(*store, identifiers, kind);
  const bool json = options.format == "json";
  OutputFile output = OutputFile::Create(kStandardStream);
  std::string text;
  if (!json) text = "identifier\tresult\tbatch\tstatus\tstation\toperator\ttime\toutput\tentry\tline\tcolumn\n";
  std::vector<std::string> batch_columns;
  if (!json) {
    for (const ledger::Batch& batch : result.batches) batch_columns.push_back(BatchColumns(batch));
  }
  bool all_issued = true;
  for (const ledger::Lookup& lookup : result.lookups) {
    // One verdict other than Issued is enough for exit status 1. With no lookups at all the status
    // is 0.
    if (lookup.verdict != Verdict::Issued) all_issued = false;
    if (json) {
      AppendJson(result, lookup, text);
    } else {
      AppendText(batch_columns, lookup, text);
    }
    // Tested after each identifier's rows, so text passes kChunkBytes by at most what one
    // identifier adds.
    if (text.size() >= kChunkBytes) {
      output.Write(text);
      text.clear();
    }
  }
  output.Write(text);
  output.Commit();
  return all_issued ? 0 : 1;
}

}  // namespace corvane::cli
