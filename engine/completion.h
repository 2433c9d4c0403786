// Completion of a text file of serial bodies: split at CR LF, remove ASCII
// and full-width spaces, append each line's check character.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "serial_mode.h"

namespace corvane {

// The completed lines of `content` (always at least one). A final CR LF does
// not start an extra line; a lone CR or LF stays inside its line.
//
//   CompleteLines("35145805000001\r\n3514580500000 2", Imei)
//       == {"351458050000012", "351458050000020"}
std::vector<std::string> CompleteLines(std::string_view content, SerialMode mode);

// The completion output file: every completed line followed by CR LF,
// appended to `out`. Equal to joining CompleteLines() with CR LF after each.
void AppendCompletedFile(std::string_view content, SerialMode mode, std::string& out);

// The input line with its ASCII spaces and GBK full-width spaces (A1 A1)
// removed, walking double-byte characters as pairs; cut at a zero byte.
std::string CleanLine(std::string_view line);

}  // namespace corvane
