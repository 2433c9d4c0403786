// corvane check: reports the lines whose last character is not the check
// character of the bytes before it.
#include "commands.h"
#include "file_io.h"
#include "line_check.h"
#include "line_split.h"

namespace corvane::cli {

int RunCheck(const Invocation& invocation, Progress& progress) {
  InputFile file = InputFile::Open(invocation.input);
  const ByteBuffer input = ReadAll(file);
  OutputFile output = OutputFile::Create(kStandardStream);
  const auto total = static_cast<std::int64_t>(input.view().size());

  CheckTotals totals;
  std::string report;
  LineSplitter lines(input.view());
  std::string_view line;
  while (lines.Next(line)) {
    CheckLine(line, invocation.mode, totals.lines + 1, totals, report);
    if (report.size() >= kChunkBytes) {
      output.Write(report);
      report.clear();
    }
    if (totals.lines % 65536 == 0) progress.Update(static_cast<std::int64_t>(lines.bytes_done()), total);
  }
  progress.Update(total, total);
  progress.Finish();
  report += Summary(totals);
  output.Write(report);
  output.Commit();
  return totals.bad == 0 ? 0 : 1;
}

}  // namespace corvane::cli
