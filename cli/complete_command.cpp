// corvane complete: every line of the input with its check character. The
// input is read whole before the output is opened, so the output may be the
// input file itself; that file is then replaced only once its new content
// has been written in full.
#include <algorithm>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "chunk_writer.h"
#include "commands.h"
#include "completion_stream.h"
#include "completion.h"
#include "file_io.h"

namespace corvane::cli {
namespace {

constexpr std::size_t kMaxWorkers = 8;

}  // namespace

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

  CompletionStream stream(input.bytes.view(), invocation.mode);
  const auto total = static_cast<std::int64_t>(stream.bytes_total());
  // Lines are independent: a batch of pieces is completed on several
  // threads, and the results are written in order.
  const std::size_t workers = std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, kMaxWorkers);
  std::vector<std::string_view> pieces;
  std::vector<std::string> outputs(workers);
  std::vector<std::future<void>> done;
  {
    ChunkWriter writer(output);
    for (;;) {
      pieces.clear();
      std::string_view piece;
      while (pieces.size() < workers && stream.NextPiece(piece, kChunkBytes)) pieces.push_back(piece);
      if (pieces.empty()) break;
      done.clear();
      for (std::size_t i = 1; i < pieces.size(); ++i) {
        done.push_back(std::async(std::launch::async, [&, i] {
          AppendCompletedFile(pieces[i], stream.mode(), outputs[i]);
        }));
      }
      AppendCompletedFile(pieces[0], stream.mode(), outputs[0]);
      for (std::future<void>& task : done) task.get();
      for (std::size_t i = 0; i < pieces.size(); ++i) {
        writer.Submit(outputs[i]);
      }
      progress.Update(static_cast<std::int64_t>(stream.bytes_done()), total);
    }
    writer.Finish();
  }
  output.Commit();
  return 0;
}

}  // namespace corvane::cli
