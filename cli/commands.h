// The commands of corvane. Each returns the exit status, 0 when everything
// is valid or 1 when the command found something invalid, and throws
// IoError for an input or output error (exit status 2).
#pragma once

#include "arguments.h"
#include "progress.h"

namespace corvane::cli {

// Size of the pieces in which output is produced and written.
inline constexpr std::size_t kChunkBytes = std::size_t{1} << 20;
// The same where each piece is written as soon as it is made (a
// ChunkWriter on a single processor): small enough that the write copies it
// from the processor's second-level cache.
inline constexpr std::size_t kCachedChunkBytes = std::size_t{1} << 17;

int RunGenerate(const Invocation& invocation, Progress& progress);
int RunComplete(const Invocation& invocation, Progress& progress);
int RunCheck(const Invocation& invocation, Progress& progress);
int RunInfo(const Invocation& invocation, Progress& progress);
int RunLedger(const Invocation& invocation, Progress& progress);

}  // namespace corvane::cli
