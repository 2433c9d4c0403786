// Fresh ledgers for the tests of the history, the lookup and the upgrade:
// a SQLite file under the temporary folder, or the database of the test
// fixture's PostgreSQL server (postgres_server.sh), emptied.
#pragma once

#include <memory>
#include <string>

#include "database.h"
#include "store_test_support.h"

namespace corvane::ledger::testing_ledgers {

// An empty ledger's location, with no schema: a new SQLite file named
// `name`, or the server's database with every table of the ledger dropped
// (empty when the fixture's server is not there).
inline std::string EmptyLedger(Dialect dialect, const std::string& name) {
  if (dialect == Dialect::Sqlite) return FreshSqlitePath(name);
  const auto server = ServerEnvironment();
  if (!server.count("URI")) return {};
  setenv("PGPASSFILE", server.at("PGPASSFILE").c_str(), 1);
  OpenPostgres(server.at("URI"))->Execute("DROP TABLE IF EXISTS batch_events, batches, ledger_schema", {});
  return server.at("URI");
}

inline std::unique_ptr<Database> OpenDatabase(Dialect dialect, const std::string& location) {
  return dialect == Dialect::Sqlite ? OpenSqlite(location, true) : OpenPostgres(location);
}

}  // namespace corvane::ledger::testing_ledgers
