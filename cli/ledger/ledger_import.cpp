#include "ledger_import.h"

#include "characters.h"
#include "check_char.h"
#include "corvane_version.h"
#include "file_io.h"
#include "identifier_space.h"
#include "ledger_session.h"
#include "sha256.h"
#include "text_encoding.h"

namespace corvane::cli {
namespace {

struct ListFile {
  std::string name;
  std::string sha256;
  std::vector<ImportRun> runs;
};

// The bodies of a list: the first word of each line, an identifier of 15
// characters whose check character is right, or a body of 14. Empty lines
// are skipped; anything else is an error naming the line.
ListFile ReadList(const std::string& name, SerialMode kind) {
  InputFile input = InputFile::Open(name);
  const ByteBuffer content = ReadAll(input);
  const std::string_view text = content.view();
  Sha256 digest;
  digest.Update(text);
  std::vector<std::int64_t> bodies;
  std::vector<std::uint32_t> lines;
  bodies.reserve(text.size() / 16);  // a line of 15 characters and LF or CR LF
  lines.reserve(text.size() / 16);
  std::uint32_t line = 0;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    std::string_view row = text.substr(at, end - at);
    at = end + 1;
    ++line;
    if (!row.empty() && row.back() == '\r') row.remove_suffix(1);
    const std::size_t word_start = row.find_first_not_of(" \t");
    if (word_start == std::string_view::npos) continue;
    row.remove_prefix(word_start);
    const std::string_view word = row.substr(0, row.find_first_of(" \t"));
    const std::string_view body = word.substr(0, ledger::kBodyLength);
    const std::optional<std::int64_t> value =
        word.size() == 14 || word.size() == 15 ? ledger::BodyValue(kind, body) : std::nullopt;
    const bool check_right = word.size() == 14 || (value && CheckCharOf(body, kind) == UpperCaseLetter(word[14]));
    if (!value || !check_right) {
      throw IoError(name + ":" + std::to_string(line),
                    std::string("not an ") + (kind == SerialMode::Imei ? "IMEI" : "MEID") +
                        (value ? " (wrong check character)" : "") + ": '" + std::string(word.substr(0, 64)) + "'");
    }
    bodies.push_back(*value);
    lines.push_back(line);
  }
  return {name, HexOf(digest.Finish()), RunsOf(kind, bodies, lines)};
}

}  // namespace

std::vector<ImportRun> RunsOf(SerialMode kind, const std::vector<std::int64_t>& bodies,
                              const std::vector<std::uint32_t>& lines) {
  std::vector<ImportRun> runs;
  for (std::size_t i = 0; i < bodies.size(); ++i) {
    const std::int64_t body = bodies[i];
    if (!runs.empty()) {
      ImportRun& run = runs.back();
      const std::int64_t last = ledger::LastOf(run.bodies);
      if (body == last) continue;  // a copy
      const bool same_prefix = ledger::PrefixOf(kind, body) == ledger::PrefixOf(kind, run.bodies.first);
      if (same_prefix && (run.bodies.count == 1 || body - last == run.bodies.step)) {
        run.bodies.step = body - last;
        ++run.bodies.count;
        run.lines.push_back(lines[i]);
        continue;
      }
    }
    runs.push_back({ledger::Progression{kind, body, 0, 1}, {lines[i]}});
  }
  return runs;
}

int ImportLists(const Invocation& invocation) {
  const LedgerOptions& options = invocation.ledger;
  const SerialMode kind = invocation.mode;
  std::vector<ListFile> lists;
  for (const std::string& name : options.files) lists.push_back(ReadList(name, kind));

  const std::string station = StationOf(options);
  const std::string operator_name = OperatorOf(options);
  const std::string now = ledger::UtcNow();
  std::vector<ledger::Batch> batches;
  std::vector<std::pair<const ListFile*, const ImportRun*>> sources;
  for (const ListFile& list : lists) {
    for (const ImportRun& run : list.runs) {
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
      sources.emplace_back(&list, &run);
    }
  }
  const auto store = OpenLedger(options);
  const std::vector<ledger::Outcome> outcomes = store->Record(batches, true);
  std::string report;
  for (std::size_t i = 0; i < outcomes.size(); ++i) {
    if (!outcomes[i].conflict) continue;
    const ledger::Conflict& conflict = *outcomes[i].conflict;
    const ImportRun& run = *sources[i].second;
    const std::int64_t step = run.bodies.step == 0 ? 1 : run.bodies.step;
    const std::size_t k = static_cast<std::size_t>((conflict.shared - run.bodies.first) / step);
    report += sources[i].first->name + ":" + std::to_string(run.lines.at(k)) + ": ";
    // A batch of this import itself was rolled back with the rest: name its line.
    std::size_t earlier = outcomes.size();
    for (std::size_t j = 0; j < i; ++j) {
      if (!outcomes[j].conflict && outcomes[j].id == conflict.other.id) earlier = j;
    }
    if (earlier < outcomes.size()) {
      const ImportRun& first = *sources[earlier].second;
      const std::int64_t first_step = first.bodies.step == 0 ? 1 : first.bodies.step;
      const std::size_t m = static_cast<std::size_t>((conflict.shared - first.bodies.first) / first_step);
      report += "also at " + sources[earlier].first->name + ":" + std::to_string(first.lines.at(m)) + "\n";
    } else {
      report += "already issued in batch " + std::to_string(conflict.other.id) + "\n";
    }
  }
  if (!report.empty()) {
    WriteStandardError(report + "corvane: nothing imported\n");
    return 1;
  }
  std::int64_t bodies = 0;
  for (const ledger::Batch& batch : batches) bodies += batch.bodies.count;
  WriteStandardOutput("imported " + std::to_string(bodies) + " bodies as " + std::to_string(batches.size()) +
                      " batches\n");
  return 0;
}

}  // namespace corvane::cli
