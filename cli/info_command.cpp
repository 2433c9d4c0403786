// corvane info: the report on each identifier given, or on each line of
// standard input, read in blocks so that memory stays flat at any length.
#include "commands.h"
#include "file_io.h"
#include "info_report.h"
#include "line_reader.h"

namespace corvane::cli {

int RunInfo(const Invocation& invocation, Progress& progress) {
  OutputFile output = OutputFile::Create(kStandardStream);
  InfoReport report(invocation.json, invocation.mode == SerialMode::Meid, Sha1);
  std::string text;
  const auto add = [&](std::string_view id) {
    report.Add(id, text);
    if (text.size() >= kChunkBytes) {
      output.Write(text);
      text.clear();
    }
  };
  if (!invocation.ids.empty()) {
    for (const std::string& id : invocation.ids) add(id);
  } else {
    InputFile input = InputFile::Open(kStandardStream);
    LineReader lines([&input](char* data, std::size_t size) { return input.Read(data, size); });
    std::string_view line;
    for (std::int64_t number = 1; lines.Next(line); ++number) {
      if (!line.empty()) add(line);
      if (number % 65536 == 0) progress.Update(static_cast<std::int64_t>(lines.bytes_done()), -1);
    }
  }
  progress.Finish();
  output.Write(text);
  output.Commit();
  return report.invalid() == 0 ? 0 : 1;
}

}  // namespace corvane::cli
