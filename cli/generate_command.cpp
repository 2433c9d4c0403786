// corvane generate: the generated identifier file, streamed in constant
// memory whatever the count.
#include "chunk_writer.h"
#include "commands.h"
#include "file_io.h"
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
    ChunkWriter writer(output);
    std::string chunk;
    while (stream.NextChunk(chunk, kChunkBytes)) {
      writer.Submit(chunk);
      progress.Update(stream.entries_done(), stream.entries_total());
    }
    writer.Finish();
  }
  output.Commit();
  return 0;
}

}  // namespace corvane::cli
