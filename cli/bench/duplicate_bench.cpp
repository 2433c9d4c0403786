// Time and peak memory of the duplicate finder alone: COUNT bodies added one
// by one, as `corvane check --duplicates` adds them, then reported.
//
//   build/native/cli/bench/duplicate_bench 10000000
//   build/native/cli/bench/duplicate_bench 100000000 --meid
//
// The bodies are a serial range (IMEI from 35145805000001, MEID from
// A0000000000000) in which every 1000th body repeats a random earlier one.
// Bodies are made on the fly into a small buffer, so the process holds
// little besides the finder; the time to make them is measured on its own
// and left out of the Add time.
#include <sys/resource.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <string_view>

#include "duplicate_finder.h"

namespace {

using corvane::SerialMode;
using corvane::cli::DuplicateFinder;

long PeakKib() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// The bodies in input order: a serial range counted up digit by digit (as
// cheap as the caller's own reading), every 1000th body a random earlier one.
class Bodies {
 public:
  explicit Bodies(SerialMode mode)
      : mode_(mode), range_(mode == SerialMode::Imei ? "35145805000001" : "A0000000000000") {}
  std::string_view Next() {
    std::string_view body;
    if (count_ % 1000 == 999) {
      Write(random_() % count_, repeat_);
      body = std::string_view(repeat_, 14);
    } else {
      body = range_;
      Increment();
    }
    ++count_;
    return body;
  }

 private:
  const char* Digits() const { return mode_ == SerialMode::Imei ? "0123456789" : "0123456789ABCDEF"; }
  unsigned Radix() const { return mode_ == SerialMode::Imei ? 10 : 16; }
  // The n-th body of the range.
  void Write(std::uint64_t n, char* out) const {
    std::uint64_t v = (mode_ == SerialMode::Imei ? 35145805000001u : 0xA0000000000000u) + (n - n / 1000);
    for (int k = 13; k >= 0; --k) {
      out[k] = Digits()[v % Radix()];
      v /= Radix();
    }
  }
  void Increment() {
    const char last = Digits()[Radix() - 1];
    int k = 13;
    while (k >= 0 && range_[k] == last) range_[k--] = '0';
    if (k >= 0) range_[k] = Digits()[std::string_view(Digits()).find(range_[k]) + 1];
  }

  SerialMode mode_;
  std::string range_;
  char repeat_[14];
  std::uint64_t count_ = 0;
  std::mt19937_64 random_{42};
};

void Run(std::uint64_t count, SerialMode mode, bool hint) {

  auto start = std::chrono::steady_clock::now();
  {
    Bodies bodies(mode);
    std::uint64_t sum = 0;
    for (std::uint64_t i = 0; i < count; ++i) sum += static_cast<unsigned char>(bodies.Next()[13]);
    if (sum == 1) std::puts("");
  }
  const double making = Seconds(start);
  const long before_kib = PeakKib();

  start = std::chrono::steady_clock::now();
  DuplicateFinder finder(mode, hint ? count : 0);
  {
    Bodies bodies(mode);
    for (std::uint64_t i = 0; i < count; ++i) finder.Add(bodies.Next(), {0, i + 1});
  }
  const double adding = Seconds(start) - making;
  start = std::chrono::steady_clock::now();
  std::uint64_t duplicates = 0;
  std::uint64_t check = 0;
  finder.Report([&](const corvane::cli::Duplicate& d) {
    ++duplicates;
    check += d.at.line ^ d.first.line;
  });
  const double reporting = Seconds(start);
  const long peak_kib = PeakKib();

  std::printf("%llu %s bodies%s: %llu duplicates (check %llu)\n", static_cast<unsigned long long>(count),
              mode == SerialMode::Imei ? "IMEI" : "MEID", hint ? "" : ", no size hint",
              static_cast<unsigned long long>(duplicates), static_cast<unsigned long long>(check));
  std::printf("  Add    %.3f s (%.1f ns a body; making the bodies took %.3f s more)\n", adding,
              adding * 1e9 / static_cast<double>(count), making);
  std::printf("  Report %.3f s\n", reporting);
  std::printf("  Add + Report %.3f s\n", adding + reporting);
  std::printf("  peak RSS %ld KiB (%ld KiB before the finder): %.2f bytes an identifier\n", peak_kib, before_kib,
              static_cast<double>(peak_kib - before_kib) * 1024.0 / static_cast<double>(count));
}

}  // namespace

// duplicate_bench [COUNT] [--meid] [--no-hint] [--runs N]
int main(int argc, char** argv) {
  std::uint64_t count = 10'000'000;
  SerialMode mode = SerialMode::Imei;
  bool hint = true;
  int runs = 1;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--meid") {
      mode = SerialMode::Meid;
    } else if (arg == "--no-hint") {
      hint = false;
    } else if (arg == "--runs" && i + 1 < argc) {
      runs = std::atoi(argv[++i]);
    } else {
      count = std::strtoull(argv[i], nullptr, 10);
    }
  }
  for (int run = 0; run < runs; ++run) Run(count, mode, hint);
  return 0;
}
