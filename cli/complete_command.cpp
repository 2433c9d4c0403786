// corvane complete: every line of the input with its check character. The
// input is read whole before the output is opened, so the output may be the
// input file itself; that file is then replaced only once its new content
// has been written in full.
#include "chunk_writer.h"
#include "commands.h"
#include "completion_stream.h"
#include "file_io.h"

namespace corvane::cli {

int RunComplete(const Invocation& invocation, Progress& progress) {
  const InputContent input = ReadWholeInput(invocation.input);

  // Writing over the input goes through a replacement; so does writing
  // over an existing file when the input file could not be identified.
  bool same_file = false;
  if (invocation.output != kStandardStream) {
    const std::optional<FileIdentity> output_identity = IdentityOf(invocation.output);
    same_file = input.identity ? output_identity == input.identity
                               : input.unidentified_file && output_identity.has_value();
  }
  OutputFile output = same_file ? OutputFile::Replace(invocation.output) : OutputFile::Create(invocation.output);

  CompletionStream stream(input.bytes, invocation.mode);
  const auto total = static_cast<std::int64_t>(stream.bytes_total());
  {
    ChunkWriter writer(output);
    std::string chunk;
    while (stream.NextChunk(chunk, kChunkBytes)) {
      writer.Submit(chunk);
      progress.Update(static_cast<std::int64_t>(stream.bytes_done()), total);
    }
    writer.Finish();
  }
  output.Commit();
  return 0;
}

}  // namespace corvane::cli
