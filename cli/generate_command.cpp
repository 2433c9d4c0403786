// corvane generate: the generated identifier file, streamed in constant
// memory whatever the count.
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
  std::string chunk;
  chunk.reserve(kChunkBytes + 4096);
  while (stream.NextChunk(chunk, kChunkBytes)) {
    output.Write(chunk);
    chunk.clear();
    progress.Update(stream.entries_done(), stream.entries_total());
  }
  output.Commit();
  return 0;
}

}  // namespace corvane::cli
