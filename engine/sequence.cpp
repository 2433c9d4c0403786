/*
 * Repeats each serial with its check character as often as asked, advances the bare serial, and
 * joins finished entries into rows.
 */
#include "sequence.h"

#include "advance.h"
#include "check_char.h"

namespace corvane {

std::vector<std::string> BuildSequence(std::string_view start, SerialMode mode, std::int32_t step,
                                       std::int32_t copies, std::int32_t quantity) {
  std::vector<std::string> entries;
  if (quantity <= 0) return entries;
  const std::int32_t c = copies < 1 ? 1 : copies;
  const auto total = static_cast<std::size_t>(quantity);
  entries.reserve(total);

  std::string serial(start);
  for (;;) {
    const std::string entry = serial + ComputeCheckChar(serial, mode);
    for (std::int32_t k = 0; k < c; ++k) {
      entries.push_back(entry);
      // Tested after every push, so the last serial may get fewer copies: 3 copies with quantity 5
      // give 3 and 2.
      if (entries.size() == total) return entries;
    }
    serial = AdvanceSerial(serial, RadixOf(mode), step);
  }
}

std::vector<std::string> LayoutLines(const std::vector<std::string>& entries, std::int32_t columns) {
  const std::size_t k = columns < 1 ? 1 : static_cast<std::size_t>(columns);
  std::vector<std::string> lines;
  for (std::size_t first = 0; first < entries.size(); first += k) {
    std::string line;
    for (std::size_t m = 1; m <= k && first + m - 1 < entries.size(); ++m) {
      line += entries[first + m - 1];
      // Only the last column goes without a space, so a short final row ends in one.
      if (m != k) line += ' ';
    }
    lines.push_back(std::move(line));
  }
  return lines;
}

std::int32_t SignedStep(std::int32_t step, bool upwards) {
  if (upwards) return step;
  // Negating as unsigned wraps, so the smallest value gives itself instead of overflowing.
  return static_cast<std::int32_t>(0u - static_cast<std::uint32_t>(step));
}

}  // namespace corvane
