// The completion output of a content, produced in pieces so that the output
// never has to be held whole next to the input.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "serial_mode.h"

namespace corvane::cli {

class CompletionStream {
 public:
  CompletionStream(std::string_view content, SerialMode mode) : content_(content), mode_(mode) {}

  SerialMode mode() const { return mode_; }

  // Appends the completed form of the next input lines (about `budget`
  // input bytes, cut behind a CR LF) to `out`. Returns false, leaving `out`
  // untouched, once the whole content has been done. The pieces joined are
  // exactly AppendCompletedFile(content, mode).
  bool NextChunk(std::string& out, std::size_t budget = std::size_t{1} << 20);

  // The next piece of the input instead: AppendCompletedFile() of each
  // piece, joined in order, is the completion of the whole content, so
  // pieces can be completed independently (on several threads).
  bool NextPiece(std::string_view& piece, std::size_t budget = std::size_t{1} << 20);

  // Input bytes done so far, and the input size.
  std::size_t bytes_done() const { return position_; }
  std::size_t bytes_total() const { return content_.size(); }

 private:
  std::string_view content_;
  SerialMode mode_;
  std::size_t position_ = 0;
  bool started_ = false;
};

}  // namespace corvane::cli
