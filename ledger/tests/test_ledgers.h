// Fresh ledgers for the tests of the history, the lookup and the upgrade:
// a SQLite file under the temporary folder, or the database of the test
// fixture's PostgreSQL server (postgres_server.sh), emptied.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "database.h"

namespace corvane::ledger::testing_ledgers {

// The fixture's server.env: KEY=VALUE lines.
inline std::map<std::string, std::string> ServerEnvironment() {
  std::map<std::string, std::string> values;
  const char* file = std::getenv("CORVANE_TEST_SERVER_ENV");
  if (file == nullptr) return values;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) {
    if (const auto eq = line.find('='); eq != std::string::npos) values[line.substr(0, eq)] = line.substr(eq + 1);
  }
  return values;
}

inline void RemoveSqlite(const std::string& path) {
  for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path + suffix);
}

// An empty ledger's location, with no schema: a new SQLite file named
// `name`, or the server's database with every table of the ledger dropped
// (empty when the fixture's server is not there).
inline std::string EmptyLedger(Dialect dialect, const std::string& name) {
  if (dialect == Dialect::Sqlite) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "corvane-record-test";
    std::filesystem::create_directories(dir);
    const std::string path = (dir / (std::to_string(::getpid()) + "-" + name + ".db")).string();
    RemoveSqlite(path);
    return path;
  }
  const auto server = ServerEnvironment();
  if (!server.count("URI")) return {};
  setenv("PGPASSFILE", server.at("PGPASSFILE").c_str(), 1);
  OpenPostgres(server.at("URI"))->Execute("DROP TABLE IF EXISTS batch_events, batches, ledger_schema", {});
  return server.at("URI");
}

inline std::unique_ptr<Database> OpenDatabase(Dialect dialect, const std::string& location) {
  return dialect == Dialect::Sqlite ? OpenSqlite(location) : OpenPostgres(location);
}

}  // namespace corvane::ledger::testing_ledgers
