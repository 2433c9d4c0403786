// The warnings of `corvane generate` about a request that it writes as
// asked but whose entries are no identifiers: a start body with a byte
// outside the mode's alphabet, and a run that leaves the 14-digit bodies
// (an IMEI body that grows to 15 digits, a MEID body that wraps past
// FFFFFFFFFFFFFF, any body that would fall below 0). The output stays the
// window's, byte for byte; these only tell the user.
#pragma once

#include <string>
#include <vector>

#include "sequence_stream.h"

namespace corvane::cli {

// One line of text for each warning, without "corvane: warning: " and the
// line end; none for a request whose entries are all identifiers.
//
//   {start "3514580500000X"}               -> {"--start: 'X' at position 14 is no IMEI digit (0-9): ..."}
//   {start "99999999999999", quantity 2}   -> {"entry 2 and those after it have bodies of 15 digits ..."}
std::vector<std::string> GenerateWarnings(const GenerateRequest& request);

}  // namespace corvane::cli
