// The name under which SQLite opens a ledger file. sqlite3_open_v2 takes
// UTF-8 on every platform; the Windows programs' paths are in the ANSI code
// page (GBK on the stations the window is made for), so there they are
// converted. Elsewhere a path is bytes and goes as it is.
#pragma once

#include <string>

namespace corvane::ledger {

std::string SqliteFileName(const std::string& path);

}  // namespace corvane::ledger
