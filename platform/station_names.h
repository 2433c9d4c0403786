// Who and where: the names under which the ledger records a batch unless
// the operator gives others.
#pragma once

#include <string>

namespace corvane {

// The computer's host name; "unknown" when it cannot be told.
std::string HostName();
// The login name of the user who runs the program; "unknown" when it cannot be told.
std::string LoginName();

}  // namespace corvane
