// The text that names a ledger: a SQLite file or a PostgreSQL URI.
#pragma once

#include <string>
#include <string_view>

namespace corvane::ledger {

// True for "postgresql://..." and "postgres://...".
bool IsServerLocation(std::string_view location);

// True when the URI carries a password ("user:secret@host" or a
// "password=" parameter), which the ledger refuses to take from there.
bool UriHasPassword(std::string_view uri);

// The URI with any password replaced by "***", for messages:
//   postgresql://ann:secret@db/ledger        -> postgresql://ann:***@db/ledger
//   postgresql://db/ledger?password=x&ssl=1  -> postgresql://db/ledger?password=***&ssl=1
std::string MaskPassword(std::string_view uri);

// True for a Windows UNC path (\\server\share\... or //server/share/...),
// which names a network share whatever the file system.
bool IsUncPath(std::string_view path);

}  // namespace corvane::ledger
