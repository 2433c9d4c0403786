/*
 * Redraws one status line in place: Update stores the newest counts and passes them to Draw at a
 * limited rate, and Finish draws the stored counts once more before its newline. shown_ ties them
 * together: it keeps Finish silent when nothing was drawn.
 */
#include "progress.h"

#include <utility>

namespace corvane::cli {
namespace {

constexpr auto kQuietTime = std::chrono::seconds(1);
constexpr auto kRedrawInterval = std::chrono::milliseconds(200);

}  // namespace

Progress::Progress(std::string label, std::string unit, bool terminal, Sink sink, Now now)
    : label_(std::move(label)),
      unit_(std::move(unit)),
      terminal_(terminal),
      sink_(std::move(sink)),
      now_(std::move(now)),
      start_(terminal_ ? now_() : Clock::time_point{}) {}

void Progress::Update(std::int64_t done, std::int64_t total) {
  done_ = done;
  total_ = total;
  if (!terminal_) return;
  const Clock::time_point now = now_();
  if (now - start_ < kQuietTime) return;
  if (shown_ && now - last_draw_ < kRedrawInterval) return;
  last_draw_ = now;
  Draw(done, total);
}

void Progress::Finish() {
  if (!shown_) return;
  Draw(done_, total_);
  sink_("\n");
  shown_ = false;
}

void Progress::Draw(std::int64_t done, std::int64_t total) {
  std::string line = "\rcorvane: " + label_ + " ";
  if (total < 0) {
    line += std::to_string(done) + " " + unit_;
  } else {
    // A total of 0 counts as complete, which also avoids a division by zero. Fractions are cut:
    // 199 of 200 gives 99.
    const std::int64_t percent = total > 0 ? done * 100 / total : 100;
    line += std::to_string(percent) + "% (" + std::to_string(done) + " of " + std::to_string(total) + " " + unit_ + ")";
  }
  sink_(line);
  shown_ = true;
}

}  // namespace corvane::cli
