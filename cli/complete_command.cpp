// corvane complete: every line of the input with its check character, by
// the tool's line rule (lines end at LF or CR LF). The input is read in
// pieces of whole lines, which are completed on several threads and written
// in order, so memory stays flat at any input size. The start of the input
// is judged before the output is opened: a UTF-8 byte-order mark is copied
// to the output and counts as no character, and a UTF-16 or UTF-32 input is
// refused with nothing written. When the output may be the input file
// itself, the completed file is written beside it and replaces it only once
// it has been written in full; the input is read whole first only when it
// is standard output's own file.
#include <algorithm>
#include <cstdint>
#include <string>
#include <thread>

#include "commands.h"
#include "file_io.h"
#include "line_ends.h"
#include "ordered_pipeline.h"
#include "piece_reader.h"
#include "text_start.h"

namespace corvane::cli {
namespace {

// Completing is quick next to reading and writing, which take a thread
// each: a few workers keep up with them, and more only crowd the cores.
constexpr std::size_t kMaxWorkers = 4;
constexpr std::size_t kPieceBytes = std::size_t{1} << 18;

OutputFile OpenOutput(const Invocation& invocation, const InputFile& input) {
  if (invocation.output == kStandardStream) return OutputFile::Create(kStandardStream);
  // Writing over the input goes through a replacement, and so does writing
  // over an existing file when either file cannot be identified.
  return MayBeSameFile(input.target(), TargetOf(invocation.output)) ? OutputFile::Replace(invocation.output)
                                                                    : OutputFile::Create(invocation.output);
}

}  // namespace

int RunComplete(const Invocation& invocation, Progress& progress) {
  InputFile input = InputFile::Open(invocation.input);
  TextInput text(DisplayName(invocation.input, false),
                 [&input](char* data, std::size_t size) { return input.Read(data, size); });
  OutputFile output = OpenOutput(invocation, input);

  // Standard output appending to the input file would be read back as
  // input: such an input is read whole before anything is written.
  PieceReader::Read read = [&text](char* data, std::size_t size) { return text.Read(data, size); };
  std::string whole;
  std::size_t whole_position = 0;
  if (invocation.output == kStandardStream && MayBeSameFile(input.target(), StandardOutputTarget())) {
    std::string block(std::size_t{1} << 20, '\0');
    while (const std::size_t n = text.Read(block.data(), block.size())) whole.append(block, 0, n);
    read = [&](char* data, std::size_t size) {
      const std::size_t n = std::min(size, whole.size() - whole_position);
      whole.copy(data, n, whole_position);
      whole_position += n;
      return n;
    };
  }
  output.Write(text.bom());

  PieceReader pieces(std::move(read));
  // The size of an input file, which may still grow while it is read; a
  // pipe's size is not known.
  const auto size = static_cast<std::int64_t>(input.size_hint());
  PipelineStages stages;
  stages.read = [&](std::string& piece) {
    if (!pieces.Next(piece, kPieceBytes)) return false;
    const auto done = static_cast<std::int64_t>(pieces.bytes_done());
    progress.Update(done, size > 0 ? std::max(size, done) : -1);
    return true;
  };
  stages.transform = [mode = invocation.mode, end = invocation.line_end](std::string_view piece,
                                                                         std::string& completed) {
    AppendCompletedLines(piece, mode, end, completed);
  };
  stages.write = [&output](std::string_view completed) { output.Write(completed); };
  RunOrdered(stages, std::clamp<std::size_t>(std::thread::hardware_concurrency() / 2, 1, kMaxWorkers));
  // Windows does not replace a file that is still open.
  input.Close();
  output.Commit();
  return 0;
}

}  // namespace corvane::cli
