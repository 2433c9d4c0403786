// Who and where: the names under which the ledger records a batch unless
// the operator gives others, in UTF-8 (on Windows the computer name and the
// Windows user name).
#pragma once

#include <string>

namespace corvane {

// The computer's host name; "unknown" when it cannot be told.
std::string HostName();
// The login name of the user who runs the program; "unknown" when it cannot be told.
std::string LoginName();

}  // namespace corvane
