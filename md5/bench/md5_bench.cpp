// MD5 throughput of libmd5 and of OpenSSL on the same 1 MiB buffer.
//   md5_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include "md5.h"

#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <cstdint>
#include <vector>

namespace {

constexpr size_t kSize = 1 << 20;

// Built on the first call and shared by both benchmarks, from a fixed seed, so each run hashes the
// same bytes.
const std::vector<unsigned char>& Buffer() {
  static const std::vector<unsigned char> buffer = [] {
    std::vector<unsigned char> b(kSize);
    uint32_t s = 1321;
    for (auto& byte : b) {
      s = s * 1664525u + 1013904223u;
      // Takes the top byte because the low bits of a generator modulo 2^32 repeat after short
      // periods.
      byte = static_cast<unsigned char>(s >> 24);
    }
    return b;
  }();
  return buffer;
}

void BM_Md5Library(benchmark::State& state) {
  // Fetched before the timed loop, so filling the buffer is not measured.
  const auto& data = Buffer();
  unsigned char digest[16];
  for (auto _ : state) {
    MD5_CTX ctx;
    MD5Init(&ctx);
    MD5Update(&ctx, data.data(), static_cast<unsigned>(data.size()));
    MD5Final(digest, &ctx);
    // Makes the digest count as used, so that the compiler cannot drop the hashing.
    benchmark::DoNotOptimize(digest);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kSize);
}

void BM_Md5OpenSsl(benchmark::State& state) {
  const auto& data = Buffer();
  unsigned char digest[16];
  unsigned int size = 0;
  for (auto _ : state) {
    EVP_Digest(data.data(), data.size(), digest, &size, EVP_md5(), nullptr);
    benchmark::DoNotOptimize(digest);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kSize);
}

BENCHMARK(BM_Md5Library);
BENCHMARK(BM_Md5OpenSsl);

}  // namespace
