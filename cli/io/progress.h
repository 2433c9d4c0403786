// The progress display of a long job: a line on standard error that is
// redrawn in place, shown only on a terminal and only once the job has run
// for a second, so quick jobs and redirected runs stay silent.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace corvane::cli {

class Progress {
 public:
  using Clock = std::chrono::steady_clock;
  using Sink = std::function<void(std::string_view)>;
  using Now = std::function<Clock::time_point()>;

  // `label` names the job ("generate"); `unit` the things counted
  // ("entries", "bytes"). Nothing reaches `sink` unless `terminal`.
  Progress(std::string label, std::string unit, bool terminal, Sink sink, Now now = Clock::now);

  // Reports `done` of `total` (below 0 when the total is not known, as for
  // a pipe); cheap enough to call for every chunk.
  void Update(std::int64_t done, std::int64_t total);

  // Ends the display with a newline if anything was shown.
  void Finish();

 private:
  void Draw(std::int64_t done, std::int64_t total);

  std::string label_;
  std::string unit_;
  bool terminal_;
  Sink sink_;
  Now now_;
  Clock::time_point start_;
  Clock::time_point last_draw_{};
  bool shown_ = false;
  std::int64_t done_ = 0;
  std::int64_t total_ = 0;
};

}  // namespace corvane::cli
