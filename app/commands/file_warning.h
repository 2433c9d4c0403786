// The texts of the warning that a command shows when a file cannot be
// read or written. Portable, no Win32.
#pragma once

#include <string>
#include <string_view>

namespace corvane::app {

enum class FileFailure {
  OpenOutput,  // the output file could not be created or opened; it is untouched
  WriteOutput, // the output file was opened but a write failed; it is incomplete
  WriteOutputRestored,  // a write over the input file failed; its old bytes are back
  ReadInput,   // the input file could not be read in full; nothing was written
  CompleteOutOfMemory,  // the input file's completed lines did not fit into memory; nothing was written
};

// The warning text: what failed, the path on a line of its own, then the
// system's reason for it.
std::string FileWarningText(FileFailure failure, std::string_view path, std::string_view reason);

}  // namespace corvane::app
