// Completion of an input that arrives in blocks, by the tool's line rule
// (line_ends.h): a line ends at LF, a CR right before it belongs to the line
// end. Each line is cleaned and completed as the window completes it, and
// its bytes go out as they come, so a line of any length takes no more
// memory than a block: the check character is a sum from the left, known
// once the line ends. A zero byte, which the window takes as the end of
// what a line holds, stops the completion here: a list that holds one is a
// damaged file or a text in another encoding.
//
// The common line, a body of exactly 14 digits (hexadecimal digits for
// MEID) ending in LF or CR LF, takes a tight loop of its own
// (common_line.h); every other line, and a line cut by the end of a block,
// takes the general way. Both give the same bytes.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "check_char.h"
#include "line_ends.h"
#include "serial_mode.h"

namespace corvane::cli {

// A zero byte in line number line() (from 1) of the input.
class ZeroByteError : public std::runtime_error {
 public:
  explicit ZeroByteError(std::uint64_t line)
      : std::runtime_error("zero byte in line " + std::to_string(line)), line_(line) {}
  std::uint64_t line() const { return line_; }

 private:
  std::uint64_t line_;
};

class LineCompleter {
 public:
  // `common_lines` off sends every line the general way (for the tests
  // that hold the two ways against each other).
  LineCompleter(SerialMode mode, LineEnd end, bool common_lines = true);

  // Appends to `out` the completion of the next bytes of the input: the
  // lines that end in them, and the bytes of the unfinished line that are
  // known. Throws ZeroByteError at a zero byte; `out` then holds the
  // completion of the lines before it and part of its line.
  void Feed(std::string_view bytes, std::string& out);

  // Ends the last line, if the input did not end with a line end; the empty
  // input is one empty line.
  void Finish(std::string& out);

  // Lines ended so far.
  std::uint64_t lines() const { return lines_; }

 private:
  // Completes the lines of the bytes from `in` to `end`, writing to `p`.
  void FeedLines(const char* in, const char* end, char*& p);
  // Copies the bytes from `in` that cleaning keeps as they are, adding
  // them to the line's sum; returns where they end.
  const char* PlainRun(const char* in, const char* end, char*& p);
  // Completes the bytes from `in` up to the end of their line or to `end`,
  // writing to `p`; returns where it stopped.
  const char* GeneralLine(const char* in, const char* end, char*& p);
  // Takes one byte of the line's own (not its line end).
  void Take(unsigned char c, char*& p);
  void Emit(unsigned char c, char*& p);
  void EndLine(char*& p);

  SerialMode mode_;
  const LuhnTable* table_;
  bool lf_;
  bool common_lines_;
  std::uint64_t lines_ = 0;
  // The unfinished line.
  bool open_ = false;     // some of its bytes have come
  bool cr_ = false;       // it has come up to a CR that may start its line end
  int lead_ = -1;         // a lead byte that waits for its partner, or -1
  std::uint64_t length_ = 0;  // bytes kept after cleaning
  std::uint64_t sum_ = 0;     // their Luhn sum
};

}  // namespace corvane::cli
