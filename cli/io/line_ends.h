// The command-line tool's line rule: a line ends at LF, and a CR right
// before that LF belongs to the line end; a CR on its own stays in its line.
// Lists written on Linux and macOS and by most scripts end their lines with
// LF alone, so corvane reads both. The window keeps its own rule (lines end
// at CR LF only), and on input without a bare LF the two give the same
// lines. Output lines end with CR LF, or with LF alone on request.
#pragma once

#include <string>
#include <string_view>

#include "serial_mode.h"

namespace corvane::cli {

enum class LineEnd { CrLf, Lf };

// The completion of `content` by the line rule above: every line cleaned and
// completed as the window completes it, followed by `end`. Equal to the
// window's completion on content without a bare LF (with CR LF ends). A
// content that is cut into pieces after LF bytes gives the same bytes piece
// by piece.
//
//   "35145805000001\n35145805000002\n" -> "351458050000012\r\n351458050000020\r\n"
void AppendCompletedLines(std::string_view content, SerialMode mode, LineEnd end, std::string& out);

// Turns the CR LF line ends of output produced in chunks, which may end
// between a CR and its LF, into LF line ends.
class LfLineEnds {
 public:
  // Rewrites `chunk` in place; a CR at its very end waits for the next one.
  void Convert(std::string& chunk);
  // Appends a CR that still waits to `chunk`.
  void Finish(std::string& chunk);

 private:
  bool held_cr_ = false;
};

}  // namespace corvane::cli
