// The text that names a ledger: a SQLite file, or a PostgreSQL server as a
// URI ("postgresql://...") or as libpq's key-value string ("host=... dbname=...").
#pragma once

#include <string>
#include <string_view>

namespace corvane::ledger {

enum class LocationKind { File, ServerUri, ServerKeyValue };

// What a location names, as libpq tells its connection strings apart: a
// text that starts "postgresql://" or "postgres://" is a URI, any other
// text holding '=' a key-value string, and the rest a SQLite file. A file
// name holding '=' can thus never be a ledger file: it is never taken for
// one, nor created.
LocationKind KindOfLocation(std::string_view location);

// True for a server: a URI or a key-value string.
bool IsServerLocation(std::string_view location);

// True for a text that names nothing: empty, or white space alone.
bool IsBlankLocation(std::string_view location);

// True when a server's location carries a password, which the ledger
// refuses to take from there: "user:secret@host" in a URI, or a "password"
// key in any case, in a URI's query (its name percent-decoded, as libpq
// decodes it) or in a key-value string.
bool UriHasPassword(std::string_view location);

// The location with its secrets replaced by "***", for messages: the
// password of a URI's user, and the value of every key whose name, in any
// case and percent-decoded, ends in "password" ("password", "sslpassword"):
//   postgresql://ann:secret@db/ledger        -> postgresql://ann:***@db/ledger
//   postgresql://db/ledger?password=x&ssl=1  -> postgresql://db/ledger?password=***&ssl=1
//   host=db password='a b' dbname=ledger     -> host=db password=*** dbname=ledger
// A key-value string that libpq could not read is masked from the point
// where it goes wrong. A file's name is returned as it is.
std::string MaskPassword(std::string_view location);

// The location for messages: masked, then escaped (ShownText).
std::string ShownLocation(std::string_view location);

// A ledger file's path as the ledger uses it and names it in messages: a
// relative path is taken from the current folder, as every file that
// corvane is given, and made absolute, so that a message says which file
// it is. UTF-8 in and out, on every system.
std::string LedgerFilePath(std::string_view file);

// True when something is at the path (UTF-8), as far as can be seen.
bool LedgerFileExists(std::string_view file);

// True for a Windows UNC path (\\server\share\... or //server/share/...),
// which names a network share whatever the file system.
bool IsUncPath(std::string_view path);

}  // namespace corvane::ledger
