// The entries of a generate request and their layout into lines. These
// operations hold the whole list in memory and define the output;
// sequence_stream.h writes the same bytes in constant memory.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "serial_mode.h"

namespace corvane {

// The start body with its check character, then bodies advanced by `step`
// (AdvanceSerial in the mode's radix), each appearing `copies` times in a
// row (at least once), cut after exactly max(quantity, 0) entries.
std::vector<std::string> BuildSequence(std::string_view start, SerialMode mode, std::int32_t step,
                                       std::int32_t copies, std::int32_t quantity);

// Joins entries into lines of `columns` entries (at least 1) separated by one
// space. A short last line ends with one space after its last entry.
std::vector<std::string> LayoutLines(const std::vector<std::string>& entries, std::int32_t columns);

// The step that a count and a direction give: `step` when counting upwards,
// its 32-bit two's-complement negation otherwise (so INT32_MIN stays itself).
std::int32_t SignedStep(std::int32_t step, bool upwards);

}  // namespace corvane
