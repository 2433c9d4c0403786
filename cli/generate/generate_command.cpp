// corvane generate: the generated identifier file, streamed in constant
// memory whatever the count, its lines ended by CR LF or, on request, LF.
#include "chunk_writer.h"
#include "commands.h"
#include "file_io.h"
#include "generate_warnings.h"
#include "ledger_reservation.h"
#include "line_ends.h"
#include "sequence.h"
#include "sequence_stream.h"
#include "store.h"

namespace corvane::cli {
namespace {
OutputFile Write(const Invocation& invocation, SequenceStream& stream, Progress& progress,
                 LedgerReservation* ledger);
}  // namespace

int RunGenerate(const Invocation& invocation, Progress& progress) {
  GenerateRequest request;
  request.start = invocation.start;
  request.mode = invocation.mode;
  request.step = SignedStep(invocation.step, !invocation.down);
  request.copies = invocation.copies;
  request.columns = invocation.columns;
  request.quantity = invocation.count;
  // With a ledger, the batch is reserved before anything is written; the
  // ledger refuses a batch whose entries are no identifiers, naming the first.
  std::optional<int> refused;
  const std::unique_ptr<LedgerReservation> reservation = LedgerReservation::Begin(invocation, &refused);
  if (refused) return *refused;
  // Without one the output is written as asked, as the window writes it;
  // what makes its entries no identifiers is told on standard error.
  if (!reservation) {
    for (const std::string& warning : GenerateWarnings(request)) {
      WriteStandardError("corvane: warning: " + warning + "\n");
    }
  }
  SequenceStream stream(std::move(request));
  std::optional<OutputFile> output;
  try {
    output.emplace(Write(invocation, stream, progress, reservation.get()));
  } catch (const std::exception& error) {
    if (reservation) reservation->Failed(error.what());
    throw;
  }
  // The batch is marked issued before its output is put in place: a batch
  // voided meanwhile is no longer this run's, Issued throws, and the
  // output is dropped unplaced.
  const std::string unconfirmed = reservation ? reservation->Issued() : std::string();
  try {
    output->Commit();
  } catch (const std::exception& error) {
    if (reservation) reservation->NotPlaced(error.what());
    throw;
  }
  if (!unconfirmed.empty()) throw ledger::LedgerError(unconfirmed);
  return 0;
}

namespace {

// The identifiers into the output, complete but not yet in place.
OutputFile Write(const Invocation& invocation, SequenceStream& stream, Progress& progress,
                 LedgerReservation* ledger) {
  OutputFile output = OutputFile::Create(invocation.output);
  {
    ChunkWriter writer([&output](std::string_view bytes) { output.Write(bytes); });
    LfLineEnds lf;
    const bool to_lf = invocation.line_end == LineEnd::Lf;
    // Pieces of 1 MiB on one processor too: a new file is written faster in
    // fewer, larger writes than in pieces small enough to stay in the
    // processor's cache (10,000,000 lines: about 32 ms against 41 ms with
    // pieces of 128 KiB).
    std::string chunk;
    while (stream.NextChunk(chunk, kChunkBytes)) {
      if (to_lf) lf.Convert(chunk);
      // Every entry takes about as many bytes as the first chunk's.
      output.Reserve(chunk.size(), stream.entries_done(), stream.entries_total());
      if (ledger) ledger->Written(chunk);
      writer.Submit(chunk);
      progress.Update(stream.entries_done(), stream.entries_total());
    }
    lf.Finish(chunk);
    if (ledger) ledger->Written(chunk);
    if (!chunk.empty()) writer.Submit(chunk);
    writer.Finish();
  }
  return output;
}

}  // namespace

}  // namespace corvane::cli
