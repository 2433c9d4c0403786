// corvane info: the report on each identifier given, or on each line of
// standard input, read in blocks. A line too long for any identifier is
// reported from its start and its length and never held whole, so memory
// stays flat whatever the input. From a terminal or a pipe each report is
// written before the program waits for more input, so one line in gives its
// record out at once. The start of the input follows the rule of every
// command's text input (text_start.h).
#include "commands.h"
#include "file_io.h"
#include "info_report.h"
#include "line_reader.h"
#include "text_start.h"

namespace corvane::cli {

int RunInfo(const Invocation& invocation, Progress& progress) {
  OutputFile output = OutputFile::Create(kStandardStream);
  InfoReport report(invocation.json, invocation.mode == SerialMode::Meid, Sha1);
  std::string text;
  const auto flush = [&] {
    output.Write(text);
    text.clear();
  };
  if (!invocation.ids.empty()) {
    for (const std::string& id : invocation.ids) {
      report.Add(id, text);
      if (text.size() >= kChunkBytes) flush();
    }
  } else {
    InputFile input = InputFile::Open(kStandardStream);
    const bool live = !input.target().is_file;
    // The start of the input is judged as for check and complete: a UTF-8
    // byte-order mark is no character, UTF-16 and UTF-32 are refused.
    TextInput start(DisplayName(kStandardStream, false), [&](char* data, std::size_t size) {
      if (live && !text.empty()) flush();
      return input.Read(data, size);
    });
    LineReader lines([&start](char* data, std::size_t size) { return start.Read(data, size); });
    std::string_view line;
    for (std::int64_t number = 1; lines.Next(line); ++number) {
      if (lines.length() > line.size()) {
        report.AddTooLong(line.substr(0, kShownStart), lines.length(), text);
      } else if (!line.empty()) {
        report.Add(line, text);
      }
      if (text.size() >= kChunkBytes) flush();
      if (number % 65536 == 0) progress.Update(static_cast<std::int64_t>(lines.bytes_done()), -1);
    }
  }
  progress.Finish();
  output.Write(text);
  output.Commit();
  return report.invalid() == 0 ? 0 : 1;
}

}  // namespace corvane::cli
