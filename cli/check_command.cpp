// corvane check: reports the lines whose last character is not the check
// character of the bytes before it. The input is read in blocks and a line
// too long for any identifier is never held whole, so memory stays flat
// whatever the input. From a terminal or a pipe each bad line is reported
// before the program waits for more input.
#include "commands.h"
#include "file_io.h"
#include "line_check.h"
#include "line_reader.h"

namespace corvane::cli {

int RunCheck(const Invocation& invocation, Progress& progress) {
  InputFile input = InputFile::Open(invocation.input);
  OutputFile output = OutputFile::Create(kStandardStream);
  const bool live = !input.target().is_file;
  const auto total = static_cast<std::int64_t>(input.size_hint());

  CheckTotals totals;
  std::string report;
  const auto flush = [&] {
    output.Write(report);
    report.clear();
  };
  LineReader lines([&](char* data, std::size_t size) {
    if (live && !report.empty()) flush();
    return input.Read(data, size);
  });
  std::string_view line;
  while (lines.Next(line)) {
    // A zero byte ends what a line holds (as completion cuts it), so a long
    // line with one in its start is checked by that start.
    if (lines.length() > line.size() && line.find('\0') == std::string_view::npos) {
      CheckTooLong(line.substr(0, kShownStart), lines.length(), totals.lines + 1, totals, report);
    } else {
      CheckLine(line, invocation.mode, totals.lines + 1, totals, report);
    }
    if (report.size() >= kChunkBytes) flush();
    if (totals.lines % 65536 == 0) progress.Update(static_cast<std::int64_t>(lines.bytes_done()), total);
  }
  // The empty input is one empty line.
  if (totals.lines == 0) CheckLine({}, invocation.mode, 1, totals, report);
  progress.Update(total, total);
  progress.Finish();
  report += Summary(totals);
  output.Write(report);
  output.Commit();
  return totals.bad == 0 ? 0 : 1;
}

}  // namespace corvane::cli
