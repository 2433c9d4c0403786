// Reading the ledger setting of the window (ledger_setting.h) from its two
// files: Corvane.ini beside Corvane.exe, which an administrator deploys,
// and %APPDATA%\Corvane\Corvane.ini, the user's own.
#pragma once

#include <optional>
#include <string>

namespace corvane::app {

// The ledger in force, in the ANSI code page; nothing when neither file
// sets one (or neither can be read). The files are found by their UTF-16
// paths, so folders with names outside the ANSI code page work too; a file
// saved as UTF-8 or UTF-16 with a byte-order mark is converted to ANSI.
std::optional<std::string> ReadLedgerSetting();

}  // namespace corvane::app
