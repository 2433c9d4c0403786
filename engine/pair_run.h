// The innermost loop of generate: lines of a 14-digit body whose first
// twelve digits stay, each the body, its check character and CR LF.
#pragma once

#include <cstdint>

namespace corvane {

// Writes `count` lines at p, stepping `pair` by `step` before each: the
// first twelve bytes of `body`, then tails[pair] (four bytes in memory
// order: the last two digits, the check character and CR), then LF, and
// nothing beyond them. Returns the end of the lines.
char* WritePairRun(char* p, const char* body, const std::uint32_t* tails, int pair, int step, std::int64_t count);

}  // namespace corvane
