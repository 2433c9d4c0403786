// corvane ledger copy --to LEDGER: moves the batches of one ledger into
// another (a station's SQLite file into the factory's server), each with
// its record as it is and its history, and a "copied" event. All or none:
// a batch that shares a body with one already in the target refuses the
// whole copy, so that a copy made twice is refused the second time.
#include <map>

#include "commands.h"
#include "file_io.h"
#include "ledger_records.h"
#include "ledger_session.h"
#include "text_encoding.h"

namespace corvane::cli {

int RunCopy(const Invocation& invocation) {
  const LedgerOptions& options = invocation.ledger;
  const auto source = OpenLedger(options);
  LedgerOptions target_options = options;
  target_options.location = options.to;
  const auto target = OpenLedger(target_options);
  const std::vector<ledger::Batch> batches = source->List({});
  std::map<std::int64_t, std::vector<ledger::Event>> by_batch;
  for (ledger::Event& event : source->Events({})) by_batch[event.batch_id].push_back(std::move(event));
  std::vector<std::vector<ledger::Event>> histories;
  histories.reserve(batches.size());
  std::size_t events = 0;
  for (const ledger::Batch& batch : batches) {
    histories.push_back(std::move(by_batch[batch.id]));
    events += histories.back().size();
  }
  const std::vector<ledger::Outcome> outcomes = target->Copy(batches, histories, source->Where());
  std::string report;
  for (std::size_t i = 0; i < outcomes.size(); ++i) {
    if (!outcomes[i].conflict) continue;
    const ledger::Conflict& conflict = *outcomes[i].conflict;
    report += "corvane: batch " + std::to_string(batches[i].id) + ": " + ConflictMessage(conflict) + " in " +
              AnsiFromUtf8(target->Where()) + "\n";
  }
  if (!report.empty()) {
    WriteStandardError(report + "corvane: nothing copied\n");
    return 1;
  }
  WriteStandardOutput("copied " + std::to_string(batches.size()) + " batches with " + std::to_string(events) +
                      " events to " + AnsiFromUtf8(target->Where()) + "\n");
  return 0;
}

}  // namespace corvane::cli
