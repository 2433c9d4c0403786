// corvane complete: every line of the input with its check character, by
// the tool's line rule (lines end at LF or CR LF). The input is taken in
// blocks (input_blocks.h: read into one buffer of 128 KiB) and completed as
// it comes (line_completer.h), while a second thread writes the chunk
// completed before, so memory stays flat at any input size and any line
// length. The start of the input is judged before
// the output is opened: a UTF-8 byte-order mark is copied to the output and
// counts as no character, and a UTF-16 or UTF-32 input is refused with
// nothing written. A zero byte in a line stops the run with the file and
// line named, and an output file is then not put in place. When the output
// may be the input file itself, the completed file is written beside it and
// replaces it only once it has been written in full; the input is read
// whole first only when it is standard output's own file.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>

#include "chunk_writer.h"
#include "commands.h"
#include "file_io.h"
#include "input_blocks.h"
#include "line_completer.h"
#include "text_start.h"

namespace corvane::cli {
namespace {

// Blocks that are read fit the second-level cache of most processors
// beside the chunk that they are completed into.
constexpr std::size_t kBlockBytes = std::size_t{1} << 17;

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
  const std::string name = DisplayName(invocation.input, false);
  TextInput text(name, [&input](char* data, std::size_t size) { return input.Read(data, size); });
  OutputFile output = OpenOutput(invocation, input);

  // The input's bytes a block at a time: the start that was judged, then
  // the rest. Standard output appending to the input file would be read
  // back as input: such an input is read whole before anything is written.
  std::string_view start = text.TakeStart();
  ByteBuffer whole;
  std::string_view rest;  // of `whole`, not yet taken
  std::optional<InputBlocks> blocks;
  if (invocation.output == kStandardStream && MayBeSameFile(input.target(), StandardOutputTarget())) {
    whole = ReadAll(input);
    rest = whole.view();
  } else {
    blocks.emplace(input, kBlockBytes);
  }
  const auto next = [&]() -> std::string_view {
    std::string_view& held = !start.empty() ? start : rest;
    if (held.empty()) return blocks ? blocks->Next() : std::string_view();
    const std::string_view piece = held.substr(0, kBlockBytes);
    held.remove_prefix(piece.size());
    return piece;
  };

  // The size of an input file, which may still grow while it is read; a
  // pipe's size is not known.
  const auto size = static_cast<std::int64_t>(input.size_hint());
  LineCompleter completer(invocation.mode, invocation.line_end);
  std::string chunk(text.bom());
  {
    ChunkWriter writer([&output](std::string_view bytes) { output.Write(bytes); });
    const std::size_t chunk_bytes = writer.threaded() ? kChunkBytes : kCachedChunkBytes;
    try {
      std::int64_t done = 0;
      for (std::string_view bytes = next(); !bytes.empty(); bytes = next()) {
        completer.Feed(bytes, chunk);
        done += static_cast<std::int64_t>(bytes.size());
        if (chunk.size() >= chunk_bytes) {
          // The rest of the input grows as its start did.
          if (size > 0) output.Reserve(chunk.size(), done, size);
          writer.Submit(chunk);
        }
        progress.Update(done, size > 0 ? std::max(size, done) : -1);
      }
      completer.Finish(chunk);
    } catch (const ZeroByteError& error) {
      throw IoError(name + ":" + std::to_string(error.line()),
                    "bad character \\x00 (a zero byte): the file is damaged or is not ANSI or UTF-8 text");
    }
    writer.Submit(chunk);
    writer.Finish();
  }
  // Windows does not replace a file that is still open.
  blocks.reset();
  input.Close();
  output.Commit();
  return 0;
}

}  // namespace corvane::cli
