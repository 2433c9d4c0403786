/*
 * Turns lists of identifiers into issued batches and records them in a single call to the store.
 * ImportLists reads the lists, has RunsOf cut the bodies of each kind into evenly spaced runs, and
 * makes one batch of each run. For each batch it keeps a Source at the same index, so that PlaceOf
 * can trace a conflicting body back to its file and line. One conflict is enough for the import to
 * report failure.
 */
#include "ledger_import.h"

#include "corvane_version.h"
#include "file_io.h"
#include "identifier_space.h"
#include "ledger_session.h"
#include "list_reader.h"
#include "text_encoding.h"

namespace corvane::cli {
namespace {

// A run of the import, and the list that it comes from.
struct Source {
  // Points into the vector of lists in ImportLists, which must outlive the source and must not
  // grow once sources exist.
  const ListFile* list;
  ImportRun run;
};

// The place of `body` in the run of `source`.
std::string PlaceOf(const Source& source, std::int64_t body) {
  const ledger::Progression& bodies = source.run.bodies;
  // A run of one body has step 0; dividing by 1 instead gives index 0 for its only body.
  const std::int64_t step = bodies.step == 0 ? 1 : bodies.step;
  // The index of the body in its run: with first 100 and step 2, body 106 gives 3. A falling run
  // works too, as both differences are negative.
  const auto k = static_cast<std::size_t>((body - bodies.first) / step);
  return PlaceText(source.list->name, source.run.places.at(k));
}

}  // namespace

std::vector<ImportRun> RunsOf(SerialMode kind, const std::vector<std::int64_t>& bodies,
                              const std::vector<ListPlace>& places) {
  std::vector<ImportRun> runs;
  for (std::size_t i = 0; i < bodies.size(); ++i) {
    const std::int64_t body = bodies[i];
    if (!runs.empty()) {
      ImportRun& run = runs.back();
      const std::int64_t last = ledger::LastOf(run.bodies);
      // Only the body just before is compared. In 5, 6, 5 the last 5 is no copy and starts a run
      // of its own.
      if (body == last) continue;  // a copy
      const bool same_prefix = ledger::PrefixOf(kind, body) == ledger::PrefixOf(kind, run.bodies.first);
      // A run of one takes any step. Bodies 10, 12, 14, 20 give a run from 10 with step 2 and
      // count 3, then a new run at 20, since 6 is not 2.
      if (same_prefix && (run.bodies.count == 1 || body - last == run.bodies.step)) {
        run.bodies.step = body - last;
        ++run.bodies.count;
        // Keeps places as long as the run's count, which PlaceOf relies on.
        run.places.push_back(places[i]);
        continue;
      }
    }
    runs.push_back({ledger::Progression{kind, body, 0, 1}, {places[i]}});
  }
  return runs;
}

std::string PlaceText(const std::string& file, ListPlace place) {
  // Appended piece by piece: GCC 12 warns wrongly about operator+ chains here.
  std::string text = file;
  text += ':';
  text += std::to_string(place.line);
  if (place.column != 0) {
    text += ':';
    text += std::to_string(place.column);
  }
  return text;
}

int ImportLists(const Invocation& invocation) {
  const LedgerOptions& options = invocation.ledger;
  std::vector<ListFile> lists;
  lists.reserve(options.files.size());
  for (const std::string& name : options.files) lists.push_back(ReadList(name, invocation.mode));

  const std::string station = StationOf(options);
  const std::string operator_name = OperatorOf(options);
  // Taken once, so that all batches of one import carry the same time.
  const std::string now = ledger::UtcNow();
  std::vector<ledger::Batch> batches;
  std::vector<Source> sources;
  std::int64_t identifiers = 0;
  for (const ListFile& list : lists) {
    identifiers += list.identifiers;
    for (const SerialMode kind : {SerialMode::Imei, SerialMode::Meid}) {
      const KindBodies& read = kind == SerialMode::Imei ? list.imei : list.meid;
      for (ImportRun& run : RunsOf(kind, read.bodies, read.places)) {
        ledger::Batch batch;
        batch.bodies = run.bodies;
        batch.start = ledger::BodyText(kind, run.bodies.first);
        batch.station = station;
        batch.operator_name = operator_name;
        batch.time_utc = now;
        batch.version = CORVANE_VERSION_TEXT;
        batch.output = Utf8FromAnsi(list.name);
        batch.sha256 = list.sha256;
        batch.status = ledger::Status::Issued;
        batches.push_back(std::move(batch));
        // The run is moved only after the batch has copied its progression. Both vectors grow
        // together, so index i means the same run in each.
        sources.push_back({&list, std::move(run)});
      }
    }
  }
  const auto store = OpenLedger(options);
  const std::vector<ledger::Outcome> outcomes = store->Record(batches, true);
  std::string report;
  for (std::size_t i = 0; i < outcomes.size(); ++i) {
    if (!outcomes[i].conflict) continue;
    const ledger::Conflict& conflict = *outcomes[i].conflict;
    report += PlaceOf(sources[i], conflict.shared);
    report += ": ";
    // A batch of this import itself was rolled back with the rest: name its place.
    std::size_t earlier = outcomes.size();
    for (std::size_t j = 0; j < i; ++j) {
      if (!outcomes[j].conflict && outcomes[j].id == conflict.other.id) earlier = j;
    }
    if (earlier < outcomes.size()) {
      report += "also at ";
      report += PlaceOf(sources[earlier], conflict.shared);
    } else {
      report += "already issued in batch ";
      report += std::to_string(conflict.other.id);
    }
    report += '\n';
  }
  if (!report.empty()) {
    WriteStandardError(report + "corvane: nothing imported\n");
    return 1;
  }
  // Counts what the runs hold, so skipped copies can make this smaller than the number of
  // identifiers read.
  std::int64_t bodies = 0;
  for (const ledger::Batch& batch : batches) bodies += batch.bodies.count;
  std::string text = "imported ";
  text += std::to_string(identifiers);
  text += " identifiers (";
  text += std::to_string(bodies);
  text += " bodies) as ";
  text += std::to_string(batches.size());
  text += " batches\n";
  WriteStandardOutput(text);
  return 0;
}

}  // namespace corvane::cli
