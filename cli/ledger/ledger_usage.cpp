/*
 * Answers two questions about a ledger's prefixes: where a run of free bodies starts, and how much
 * of a prefix is used. Both commands check --prefix before they open the ledger, so a malformed
 * one is reported without touching it. RunUsage turns each PrefixUsage into a row with TextRow or
 * JsonRow, gathers the rows and writes them in one go.
 */
#include "ledger_usage.h"

#include "commands.h"
#include "file_io.h"
#include "identifier_space.h"
#include "ledger_session.h"
#include "usage.h"

namespace corvane::cli {
namespace {

// The prefix of --prefix, or LedgerError naming what it must be.
std::int64_t PrefixOption(const Invocation& invocation) {
  // The mode decides how the digits are read, so the same text can be valid for one kind and mean
  // something else for the other.
  const SerialMode kind = invocation.mode;
  const std::optional<std::int64_t> prefix = ledger::PrefixValue(kind, invocation.ledger.prefix);
  if (!prefix) {
    throw ledger::LedgerError("--prefix: not a " + std::string(kind == SerialMode::Imei
                                                                   ? "TAC (8 digits)"
                                                                   : "manufacturer code (8 hexadecimal digits)") +
                              ": '" + invocation.ledger.prefix + "'");
  }
  return *prefix;
}

std::string NextFreeText(const ledger::PrefixUsage& usage) {
  // Tests whether there is a value, not the value itself, so body 0 would still be shown.
  return usage.next_free ? ledger::BodyText(usage.kind, *usage.next_free) : std::string("-");
}

std::string TextRow(const ledger::PrefixUsage& usage) {
  const SerialMode kind = usage.kind;
  std::string row(ledger::KindName(kind));
  row += '\t' + ledger::PrefixText(kind, usage.prefix);
  // IsTestTac takes a body, not a prefix. The product is the first body under the prefix: with a
  // size of 1000, prefix 3 starts at 3000.
  if (ledger::IsTestTac(kind, usage.prefix * usage.size)) row += " test";
  // The order must match the header that RunUsage writes.
  for (const std::int64_t number : {usage.issued, usage.reserved, usage.voided, usage.free, usage.largest_free_run}) {
    row += '\t' + std::to_string(number);
  }
  row += '\t' + NextFreeText(usage) + '\t' + std::to_string(usage.size) + '\t' + usage.UsedPercentText();
  // An eleventh column without a title in the header, present only on rows that warn.
  if (usage.Warned()) row += "\twarning: 90 % or more used";
  return row + '\n';
}

// One object a line, as export writes JSON.
std::string JsonRow(const ledger::PrefixUsage& usage) {
  const SerialMode kind = usage.kind;
  std::string row = "{\"kind\":\"" + std::string(ledger::KindName(kind)) + "\",\"prefix\":\"" +
                    ledger::PrefixText(kind, usage.prefix) + "\",\"test\":" +
                    (ledger::IsTestTac(kind, usage.prefix * usage.size) ? "true" : "false");
  // These become bare JSON numbers. The share used is given per mille here, where TextRow writes a
  // percentage.
  const std::pair<const char*, std::int64_t> numbers[] = {
      {"size", usage.size},         {"issued", usage.issued}, {"reserved", usage.reserved},
      {"voided", usage.voided},     {"free", usage.free},     {"largest_free_run", usage.largest_free_run},
      {"used_per_mille", usage.UsedPerMille()},
  };
  for (const auto& [name, value] : numbers) row += ",\"" + std::string(name) + "\":" + std::to_string(value);
  row += ",\"next_free\":";
  // A full prefix gives null rather than the "-" of the text row, so a reader need not know a
  // special string.
  if (usage.next_free) {
    row.append(1, '"').append(NextFreeText(usage)).append(1, '"');
  } else {
    row += "null";
  }
  row += ",\"warning\":";
  row += usage.Warned() ? "true" : "false";
  return row + "}\n";
}

}  // namespace

int RunNext(const Invocation& invocation) {
  const SerialMode kind = invocation.mode;
  const std::int64_t prefix = PrefixOption(invocation);
  const auto store = OpenLedger(invocation.ledger);
  // The count asked for must fit in one run, so this can fail although single bodies are still
  // free.
  if (const std::optional<std::int64_t> start = ledger::NextFreeStart(*store, kind, prefix, invocation.count)) {
    WriteStandardOutput(ledger::BodyText(kind, *start) + "\n");
    return 0;
  }
  // Goes to standard error, so a script reading standard output gets either a start or nothing.
  WriteStandardError("corvane: no run of " + std::to_string(invocation.count) + " free bodies is left under " +
                     invocation.ledger.prefix + "\n");
  return 1;
}

int RunUsage(const Invocation& invocation) {
  const LedgerOptions& options = invocation.ledger;
  ledger::UsageQuery query;
  // Without --prefix the query stays as built, and the mode of the invocation does not narrow it
  // either.
  if (!options.prefix.empty()) {
    query.kind = invocation.mode;
    query.prefix = PrefixOption(invocation);
  }
  const auto store = OpenLedger(options);
  const bool json = options.format == "json";
  // JSON has no header, so with no rows it writes nothing, while the text format still writes its
  // titles.
  std::string text = json ? "" : "kind\tprefix\tissued\treserved\tvoided\tfree\tlargest free run\tnext free\tof\tused\n";
  for (const ledger::PrefixUsage& usage : ledger::UsageOf(*store, query)) text += json ? JsonRow(usage) : TextRow(usage);
  WriteStandardOutput(text);
  return 0;
}

}  // namespace corvane::cli
