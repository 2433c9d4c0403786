// corvane ledger export: the identifiers of the issued batches (or of the
// batches named), a row per identifier, per batch or per device; the bytes
// come from ledger/export_rows.h, as the web view's do.
#include "commands.h"
#include "export_rows.h"
#include "file_io.h"
#include "ledger_session.h"
#include "ledger_tools.h"
#include "text_encoding.h"

namespace corvane::cli {
namespace {

// Any name not listed, the empty string included, falls through to CSV without an error, so a new
// format needs a line of its own here or it is written as CSV.
ledger::ExportFormat FormatOf(std::string_view name) {
  if (name == "json") return ledger::ExportFormat::Json;
  if (name == "dirbs") return ledger::ExportFormat::Dirbs;
  if (name == "tsv-devices") return ledger::ExportFormat::TsvDevices;
  return ledger::ExportFormat::Csv;
}

}  // namespace

int RunExport(const Invocation& invocation) {
  const LedgerOptions& options = invocation.ledger;
  ledger::ExportProfile profile;
  profile.format = FormatOf(options.format);
  profile.batches = options.batches;
  profile.per_device = options.per_device;
  // The command line's texts arrive in the ANSI code page and the profile takes them as UTF-8; the
  // refusal message below is converted the other way.
  profile.make = Utf8FromAnsi(options.make);
  profile.model = Utf8FromAnsi(options.model);
  profile.model_number = Utf8FromAnsi(options.model_number);
  profile.brand = Utf8FromAnsi(options.brand);
  profile.device_type = Utf8FromAnsi(options.device_type);
  profile.radio_interface = Utf8FromAnsi(options.radio_interface);
  profile.device_status = options.device_status.empty() ? "whitelist" : Utf8FromAnsi(options.device_status);
  const auto store = OpenLedger(options);
  std::vector<ledger::Batch> batches;
  if (options.ids.empty()) {
    ledger::ListFilter filter;
    filter.since = SinceOf(options);
    filter.status = ledger::Status::Issued;
    batches = store->List(filter);
  } else {
    // Named batches are taken in the order given, a repeated ID twice, and neither the time nor
    // the status filter applies to them here. An unknown ID throws before the output is created.
    for (const std::int64_t id : options.ids) {
      std::optional<ledger::Batch> batch = store->Find(id);
      if (!batch) throw ledger::LedgerError("no batch " + std::to_string(id) + " in the ledger " + store->Where());
      batches.push_back(std::move(*batch));
    }
  }
  OutputFile output = OutputFile::Create(invocation.output);
  try {
    ledger::WriteExport(batches, profile, [&output](std::string_view bytes) { output.Write(bytes); });
  } catch (const ledger::ExportRefusal& refusal) {
    WriteStandardError("corvane: refused: " + AnsiFromUtf8(refusal.what()) + "; nothing written\n");
    return 1;
  }
  // Reached only when WriteExport has returned normally; a refusal leaves above without a commit.
  output.Commit();
  return 0;
}

}  // namespace corvane::cli
