// corvane check: reports the lines whose last character is not the check
// character of the bytes before it, in one or more files, by the tool's
// line rule (lines end at LF or CR LF). Each input is read in blocks, and a
// line too long for any identifier is never held whole, so memory stays
// flat whatever the input. From a terminal or a pipe each bad line is
// reported before the program waits for more input. A UTF-8 byte-order mark
// counts as no character; a UTF-16 or UTF-32 input is refused.
#include "commands.h"
#include "file_io.h"
#include "line_check.h"
#include "line_reader.h"
#include "text_start.h"

namespace corvane::cli {

int RunCheck(const Invocation& invocation, Progress& progress) {
  OutputFile output = OutputFile::Create(kStandardStream);
  // With several inputs every report names its file, as grep does.
  const bool name_files = invocation.inputs.size() > 1;
  CheckTotals totals;
  std::string report;
  const auto flush = [&] {
    output.Write(report);
    report.clear();
  };
  for (const std::string& path : invocation.inputs) {
    InputFile input = InputFile::Open(path);
    const bool live = !input.target().is_file;
    const auto total = static_cast<std::int64_t>(input.size_hint());
    const std::string name = DisplayName(path, false);
    const std::string place = name_files ? path + ":" : std::string();
    TextInput text(name, [&](char* data, std::size_t size) {
      if (live && !report.empty()) flush();
      return input.Read(data, size);
    });
    LineReader lines([&text](char* data, std::size_t size) { return text.Read(data, size); });
    std::int64_t number = 0;
    std::string_view line;
    while (lines.Next(line)) {
      ++number;
      // A zero byte ends what a line holds (as completion cuts it), so a
      // long line with one in its start is checked by that start.
      if (lines.length() > line.size() && line.find('\0') == std::string_view::npos) {
        CheckTooLong(line.substr(0, kShownStart), lines.length(), place, number, totals, report);
      } else {
        CheckLine(line, invocation.mode, place, number, totals, report);
      }
      if (report.size() >= kChunkBytes) flush();
      if (number % 65536 == 0) progress.Update(static_cast<std::int64_t>(lines.bytes_done()), total);
    }
    // The empty input is one empty line.
    if (number == 0) CheckLine({}, invocation.mode, place, 1, totals, report);
    progress.Update(total, total);
  }
  progress.Finish();
  report += Summary(totals);
  output.Write(report);
  output.Commit();
  return totals.bad == 0 ? 0 : 1;
}

}  // namespace corvane::cli
