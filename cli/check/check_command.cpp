// corvane check: reports the lines whose last character is not the check
// character of the bytes before it, in one or more files, by the tool's
// line rule (lines end at LF or CR LF). Each input is read in blocks, and a
// line too long for any identifier is never held whole, so memory stays
// flat whatever the input. From a terminal or a pipe each bad line is
// reported before the program waits for more input. A UTF-8 byte-order mark
// counts as no character; a UTF-16 or UTF-32 input is refused. With
// --duplicates every identifier that stands more than once, across all the
// files, is reported after them with the place where it stood first. A line
// that holds several identifiers, as generate writes them, is checked one
// identifier at a time. As grep does, a file that cannot be read is named on
// standard error and the others are still checked (exit status 2), and a
// file given twice is read once.
#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "commands.h"
#include "duplicate_finder.h"
#include "file_io.h"
#include "line_check.h"
#include "line_reader.h"
#include "list_check.h"
#include "text_start.h"

namespace corvane::cli {

int RunCheck(const Invocation& invocation, Progress& progress) {
  OutputFile output = OutputFile::Create(kStandardStream);
  // With several inputs every report names its file, as grep does.
  const bool name_files = invocation.inputs.size() > 1 || invocation.duplicates;
  CheckTotals totals;
  std::unique_ptr<DuplicateFinder> finder;
  if (invocation.duplicates) {
    // A guess of the number of identifiers: 17 bytes a line.
    std::uint64_t expected = 0;
    for (const std::string& path : invocation.inputs) {
      // A file that cannot be opened is reported when its turn comes.
      if (path == kStandardStream) continue;
      try {
        expected += InputFile::Open(path).size_hint() / 17;
      } catch (const IoError&) {
      }
    }
    finder = std::make_unique<DuplicateFinder>(invocation.mode, expected);
  }
  std::string report;
  // An error while writing the report ends the run; an input's error ends
  // only that input.
  bool writing = false;
  const auto flush = [&] {
    writing = true;
    output.Write(report);
    writing = false;
    report.clear();
  };
  bool trouble = false;
  bool any_read = false;
  // The files read so far, to recognise one given again under any name.
  std::vector<std::pair<FileIdentity, std::uint32_t>> seen;
  std::vector<bool> warned(invocation.inputs.size(), false);
  for (std::uint32_t file = 0; file < invocation.inputs.size(); ++file) {
    const std::string& path = invocation.inputs[file];
    try {
      InputFile input = InputFile::Open(path);
      if (const auto& identity = input.target().identity; input.target().is_file && identity) {
        const auto again = std::find_if(seen.begin(), seen.end(), [&](const auto& s) { return s.first == *identity; });
        if (again != seen.end()) {
          if (!warned[again->second]) {
            warned[again->second] = true;
            WriteStandardError("corvane: " + path + ": warning: the same file as " +
                               invocation.inputs[again->second] + "; it is read once\n");
          }
          continue;
        }
        seen.emplace_back(*identity, file);
      }
      const bool live = !input.target().is_file;
      const auto total = static_cast<std::int64_t>(input.size_hint());
      const std::string name = DisplayName(path, false);
      const std::string place = name_files ? path + ":" : std::string();
      TextInput text(name, [&](char* data, std::size_t size) {
        if (live && !report.empty()) flush();
        return input.Read(data, size);
      });
      any_read = true;
      LineReader lines([&text](char* data, std::size_t size) { return text.Read(data, size); });
      ListHooks hooks;
      if (finder) {
        hooks.identity = [&](std::string_view body, const LinePlace& at) { finder->Add(body, at); };
      }
      hooks.flush = flush;
      hooks.flush_bytes = kChunkBytes;
      hooks.progress = [&](std::uint64_t done) { progress.Update(static_cast<std::int64_t>(done), total); };
      CheckList(lines, invocation.mode, place, file, totals, report, hooks);
      progress.Update(total, total);
    } catch (const IoError& error) {
      if (writing) throw;
      // The reports so far come before the message, which starts on a line
      // of its own.
      flush();
      progress.Finish();
      WriteStandardError(std::string("corvane: ") + error.what() + "\n");
      trouble = true;
    }
  }
  // Nothing could be read: no summary, as grep gives none.
  if (!any_read && trouble) {
    progress.Finish();
    return 2;
  }
  if (finder) {
    totals.duplicates = 0;
    finder->Report([&](const Duplicate& duplicate) {
      ++totals.duplicates;
      report += invocation.inputs[duplicate.at.file];
      report += ':';
      report += std::to_string(duplicate.at.line);
      if (duplicate.at.column != 0) report += ':' + std::to_string(duplicate.at.column);
      report += ": duplicate of ";
      report += invocation.inputs[duplicate.first.file];
      report += ':';
      report += std::to_string(duplicate.first.line);
      if (duplicate.first.column != 0) report += ':' + std::to_string(duplicate.first.column);
      report += '\n';
      if (report.size() >= kChunkBytes) flush();
    });
  }
  progress.Finish();
  report += Summary(totals);
  output.Write(report);
  output.Commit();
  if (trouble) return 2;
  return totals.bad == 0 && totals.duplicates <= 0 ? 0 : 1;
}

}  // namespace corvane::cli
