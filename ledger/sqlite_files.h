// The files of a SQLite ledger as the file system sees them: its path, its
// URI for a read-only open, and the -shm file that SQLite keeps beside it.
#pragma once

#include <filesystem>
#include <string>

namespace corvane::ledger {

// The path of a ledger's name in UTF-8.
std::filesystem::path FsPath(const std::string& utf8);

// "file:..." for sqlite3_open_v2 with SQLITE_OPEN_URI: '/' separators, and
// '%', '?' and '#' percent-encoded, so that no character of the name is
// taken for a query.
//
//   FileUri("/srv/ledger #1.db")    == "file:///srv/ledger %231.db"
//   FileUri("C:\\ledger\\a?.db")     == "file:///C:/ledger/a%3F.db"
std::string FileUri(const std::string& utf8);

// A -shm file that its owner may not write, beside a ledger file that may
// be written (left so by a copy or a change of permissions while the
// ledger was read-only), gets the ledger file's write permissions back:
// SQLite would otherwise keep the ledger read-only. Nothing else changes;
// failures are left for SQLite to report.
void RestoreSharedMemoryWriting(const std::string& utf8);

}  // namespace corvane::ledger
