// Throughput of the streaming generator and of line completion, next to a
// plain copy of the same number of bytes.
//
//   build/native/engine/bench/engine_bench --benchmark_repetitions=3
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "completion.h"
#include "sequence_stream.h"

namespace {

constexpr std::int32_t kEntries = 10'000'000;

corvane::GenerateRequest Request(corvane::SerialMode mode, std::int32_t columns) {
  return {mode == corvane::SerialMode::Imei ? "35145805000001" : "A0000000002329", mode, 1, 1, columns, kEntries};
}

// Generates 10,000,000 entries in 1 MiB chunks, as the file writers do.
void BM_Generate(benchmark::State& state, corvane::SerialMode mode) {
  const auto columns = static_cast<std::int32_t>(state.range(0));
  std::string chunk;
  chunk.reserve(2 << 20);
  std::size_t bytes = 0;
  for (auto _ : state) {
    corvane::SequenceStream stream(Request(mode, columns));
    bytes = 0;
    while (stream.NextChunk(chunk)) {
      bytes += chunk.size();
      benchmark::DoNotOptimize(chunk.data());
      chunk.clear();
    }
  }
  state.SetItemsProcessed(state.iterations() * kEntries);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
BENCHMARK_CAPTURE(BM_Generate, Imei, corvane::SerialMode::Imei)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Generate, Meid, corvane::SerialMode::Meid)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

// Other shapes of request: steps down, steps too large for the last two
// digits, and copies, each generating 10,000,000 entries in 1 MiB chunks.
void BM_GenerateShape(benchmark::State& state, corvane::GenerateRequest request) {
  request.quantity = kEntries;
  std::string chunk;
  chunk.reserve(2 << 20);
  for (auto _ : state) {
    corvane::SequenceStream stream(request);
    while (stream.NextChunk(chunk)) {
      benchmark::DoNotOptimize(chunk.data());
      chunk.clear();
    }
  }
  state.SetItemsProcessed(state.iterations() * kEntries);
}
BENCHMARK_CAPTURE(BM_GenerateShape, ImeiDown, corvane::GenerateRequest{"35145805000001", corvane::SerialMode::Imei, -1})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GenerateShape, ImeiStep7, corvane::GenerateRequest{"35145805000001", corvane::SerialMode::Imei, 7})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GenerateShape, ImeiStep1000,
                  corvane::GenerateRequest{"35145805000001", corvane::SerialMode::Imei, 1000})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GenerateShape, ImeiCopies3,
                  corvane::GenerateRequest{"35145805000001", corvane::SerialMode::Imei, 1, 3})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GenerateShape, MeidDown, corvane::GenerateRequest{"A0000000002329", corvane::SerialMode::Meid, -1})
    ->Unit(benchmark::kMillisecond);

// The same bytes copied in 1 MiB pieces: the speed the generator aims at.
void BM_CopySameBytes(benchmark::State& state) {
  const std::string file = corvane::GenerateText(Request(corvane::SerialMode::Imei, 1));
  std::string chunk(1 << 20, '\0');
  for (auto _ : state) {
    for (std::size_t at = 0; at < file.size(); at += chunk.size()) {
      const std::size_t n = std::min(chunk.size(), file.size() - at);
      std::memcpy(chunk.data(), file.data() + at, n);
      benchmark::DoNotOptimize(chunk.data());
    }
  }
  state.SetItemsProcessed(state.iterations() * kEntries);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.size()));
}
BENCHMARK(BM_CopySameBytes)->Unit(benchmark::kMillisecond);

// Completion of a file of 1,000,000 bodies with CR LF line ends.
void BM_CompleteLines(benchmark::State& state, corvane::SerialMode mode) {
  std::string content;
  corvane::SequenceStream stream({mode == corvane::SerialMode::Imei ? "3514580500000" : "A000000000232", mode, 1, 1,
                                  1, 1'000'000});  // 13-byte bodies and their 14th character
  while (stream.NextChunk(content)) {
  }
  std::string out;
  for (auto _ : state) {
    out.clear();
    corvane::AppendCompletedFile(content, mode, out);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * content.size()));
}
BENCHMARK_CAPTURE(BM_CompleteLines, Imei, corvane::SerialMode::Imei)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CompleteLines, Meid, corvane::SerialMode::Meid)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
