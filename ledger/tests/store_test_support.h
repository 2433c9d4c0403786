// What the store's tests share: the PostgreSQL fixture's server (its
// server.env, written by postgres_server.sh) and fresh SQLite ledger files.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

namespace corvane::ledger {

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

// Deletes a SQLite ledger file with its write-ahead log and index.
inline void RemoveSqlite(const std::string& path) {
  for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path + suffix);
}

// A path for a new SQLite ledger of this process, named `name`, under the
// temporary folder; nothing lies there yet.
inline std::string FreshSqlitePath(const std::string& name) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "corvane-store-test";
  std::filesystem::create_directories(dir);
  const std::string path = (dir / (std::to_string(::getpid()) + "-" + name + ".db")).string();
  RemoveSqlite(path);
  return path;
}

}  // namespace corvane::ledger
