/*
 * Picks the headline with a switch that has no default, so a compiler can warn when a new
 * enumerator is left out.
 */
#include "file_warning.h"

namespace corvane::app {

TextId FileWarningHeadline(FileFailure failure) {
  switch (failure) {
    case FileFailure::OpenOutput: return TextId::OpenOutputFailed;
    case FileFailure::WriteOutput: return TextId::WriteOutputFailed;
    case FileFailure::WriteOutputRestored: return TextId::WriteOutputRestored;
    case FileFailure::ReadInput: return TextId::ReadInputFailed;
    case FileFailure::CompleteOutOfMemory: return TextId::CompleteOutOfMemory;
  }
  // Reached only by a value outside the enumerators.
  return TextId::OpenOutputFailed;
}

}  // namespace corvane::app
