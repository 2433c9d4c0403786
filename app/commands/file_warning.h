// The texts of the warning that a command shows when a file cannot be
// read or written. Portable, no Win32.
#pragma once

#include <string>
#include <string_view>

#include "texts.h"

namespace corvane::app {

enum class FileFailure {
  OpenOutput,  // the output file could not be created or opened; it is untouched
  WriteOutput, // the output file was opened but a write failed; it is incomplete
  WriteOutputRestored,  // a write over the input file failed; its old bytes are back
  ReadInput,   // the input file could not be read in full; nothing was written
  CompleteOutOfMemory,  // the input file's completed lines did not fit into memory; nothing was written
};

// The headline of the warning: what failed, and what became of the file.
TextId FileWarningHeadline(FileFailure failure);

// The warning text: the headline, the path on a line of its own, then the
// system's reason for it. Made of UTF-16 for the window (a path may hold any
// character), of bytes in the tests.
//
//   FileWarningText<char>("Cannot:", "a.txt", "Denied.") == "Cannot:\na.txt\n\nDenied."
template <typename Char>
std::basic_string<Char> FileWarningText(std::basic_string_view<Char> headline, std::basic_string_view<Char> path,
                                        std::basic_string_view<Char> reason) {
  std::basic_string<Char> text(headline);
  text += Char('\n');
  text += path;
  if (!reason.empty()) {
    text += Char('\n');
    text += Char('\n');
    text += reason;
  }
  return text;
}

}  // namespace corvane::app
