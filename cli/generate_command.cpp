// corvane generate: the generated identifier file, streamed in constant
// memory whatever the count, its lines ended by CR LF or, on request, LF.
#include "chunk_writer.h"
#include "commands.h"
#include "file_io.h"
#include "line_ends.h"
#include "sequence.h"
#include "sequence_stream.h"

namespace corvane::cli {

int RunGenerate(const Invocation& invocation, Progress& progress) {
  GenerateRequest request;
  request.start = invocation.start;
  request.mode = invocation.mode;
  request.step = SignedStep(invocation.step, !invocation.down);
  request.copies = invocation.copies;
  request.columns = invocation.columns;
  request.quantity = invocation.count;
  SequenceStream stream(std::move(request));

  OutputFile output = OutputFile::Create(invocation.output);
  {
    ChunkWriter writer([&output](std::string_view bytes) { output.Write(bytes); });
    LfLineEnds lf;
    const bool to_lf = invocation.line_end == LineEnd::Lf;
    std::string chunk;
    while (stream.NextChunk(chunk, kChunkBytes)) {
      if (to_lf) lf.Convert(chunk);
      writer.Submit(chunk);
      progress.Update(stream.entries_done(), stream.entries_total());
    }
    lf.Finish(chunk);
    if (!chunk.empty()) writer.Submit(chunk);
    writer.Finish();
  }
  output.Commit();
  return 0;
}

}  // namespace corvane::cli
