// The ledger in a SQLite file: write-ahead logging, a busy timeout, and
// BEGIN IMMEDIATE, so that the check and the recording of a batch hold the
// database's one write lock from start to end.
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <unordered_map>
#include <utility>

#include "database.h"
#include "location.h"
#include "lock_wait.h"
#include "network_share.h"
#include "sqlite_files.h"
#include "store.h"

namespace corvane::ledger {
namespace {

// A prepared statement of the connection's cache, reset for its next use
// when the borrower is done with it.
class Statement {
 public:
  explicit Statement(sqlite3_stmt* statement) : statement_(statement) {}
  ~Statement() {
    if (statement_ != nullptr) {
      sqlite3_reset(statement_);
      sqlite3_clear_bindings(statement_);
    }
  }
  Statement(Statement&& other) noexcept : statement_(std::exchange(other.statement_, nullptr)) {}
  Statement& operator=(Statement&&) = delete;
  sqlite3_stmt* get() const { return statement_; }

 private:
  sqlite3_stmt* statement_ = nullptr;
};

// Open's answer for a ledger file that this user may only read.
constexpr int kReadOnlyFile = SQLITE_READONLY | (100 << 8);

class SqliteDatabase final : public Database {
 public:
  SqliteDatabase(const std::string& path, bool create, bool reader) : path_(ShownLocation(path)) {
    if (IsUncPath(path) || IsOnNetworkShare(path)) {
      throw LedgerError("the ledger " + path_ +
                        " is on a network share, where SQLite's locking cannot be trusted: use a PostgreSQL "
                        "server (--ledger postgresql://HOST/DATABASE)");
    }
    // Only `corvane ledger init` makes a ledger: a mistyped path must not
    // quietly become a new, empty one.
    if (!create && !LedgerFileExists(path)) {
      throw LedgerError("the ledger " + path_ + " does not exist; create it with 'corvane ledger init --ledger " +
                        path_ + "'");
    }
    if (reader) {
      // A reader while stations write: read-only, through the write-ahead
      // log, never as an immutable file.
      read_only_ = true;
      if (const int code = Open(path, SQLITE_OPEN_READONLY); code != SQLITE_OK) Fail(code);
      return;
    }
    RestoreSharedMemoryWriting(path);
    int code = Open(path, SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0));
    const int primary = code & 0xff;
    if ((primary == SQLITE_READONLY || primary == SQLITE_CANTOPEN || code == kReadOnlyFile) &&
        std::filesystem::exists(FsPath(path))) {
      // A ledger in a folder, or a file, that this user may only read:
      // read-only access. With a write-ahead log, a station may be writing,
      // and SQLite reads through the log; without one, no station has the
      // ledger open, and SQLite needs to make nothing beside it.
      read_only_ = true;
      code = std::filesystem::exists(FsPath(path + "-wal"))
                 ? Open(path, SQLITE_OPEN_READONLY)
                 : Open(FileUri(path) + "?mode=ro&immutable=1", SQLITE_OPEN_READONLY | SQLITE_OPEN_URI);
    }
    if (code != SQLITE_OK) Fail(code);
  }

  // Opens `name` and sets the connection up; the SQLite code of a failure,
  // with no connection left open.
  int Open(const std::string& name, int flags) {
    if (db_ != nullptr) sqlite3_close_v2(db_);
    db_ = nullptr;
    int code = sqlite3_open_v2(name.c_str(), &db_, flags, nullptr);
    if (code == SQLITE_OK) {
      sqlite3_extended_result_codes(db_, 1);
      sqlite3_busy_timeout(db_, LockWaitMs());
      if (read_only_) return SQLITE_OK;
      // SQLite opens a file that may not be written for reading alone; the
      // switch to write-ahead logging would then leave its -wal and -shm
      // files behind, made by a reader.
      if (sqlite3_db_readonly(db_, "main") == 1) {
        sqlite3_close_v2(db_);
        db_ = nullptr;
        return kReadOnlyFile;
      }
      std::string mode;
      code = UseWriteAheadLog(mode);
      if (code == SQLITE_OK && mode != "wal") {
        sqlite3_close_v2(db_);
        db_ = nullptr;
        throw LedgerError("the ledger " + path_ + ": SQLite cannot use write-ahead logging there");
      }
    }
    if (code != SQLITE_OK) {
      open_message_ = db_ != nullptr ? sqlite3_errmsg(db_) : sqlite3_errstr(code);
      sqlite3_close_v2(db_);
      db_ = nullptr;
    }
    return code;
  }

  // Stations that open a new ledger at the same moment each switch it to
  // write-ahead logging, which takes the file's exclusive lock. SQLite
  // answers one that would wait for another's switch with SQLITE_BUSY at
  // once, without calling the busy handler: so it tries again, as the busy
  // handler would, until the busy timeout has passed. Sets the mode now in
  // use; returns SQLite's code.
  int UseWriteAheadLog(std::string& mode) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(LockWaitMs());
    for (;;) {
      const auto keep = [](void* out, int columns, char** values, char**) {
        if (columns > 0 && values[0] != nullptr) *static_cast<std::string*>(out) = values[0];
        return 0;
      };
      const int code = sqlite3_exec(db_, "PRAGMA journal_mode = WAL", keep, &mode, nullptr);
      if (code == SQLITE_OK) return code;
      if ((code & 0xff) != SQLITE_BUSY || std::chrono::steady_clock::now() >= deadline) return code;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  ~SqliteDatabase() override {
    for (const auto& [sql, statement] : prepared_) sqlite3_finalize(statement);
    sqlite3_close_v2(db_);
  }

  Dialect dialect() const override { return Dialect::Sqlite; }
  std::string Where() const override { return path_; }

  std::vector<Row> Query(std::string_view sql, std::span<const Value> params) override {
    Statement statement = Prepare(sql, params);
    std::vector<Row> rows;
    for (;;) {
      const int stepped = sqlite3_step(statement.get());
      if (stepped == SQLITE_DONE) break;
      if (stepped != SQLITE_ROW) Fail(stepped);
      Row row(static_cast<std::size_t>(sqlite3_column_count(statement.get())));
      for (std::size_t i = 0; i < row.size(); ++i) {
        const int column = static_cast<int>(i);
        if (const unsigned char* text = sqlite3_column_text(statement.get(), column)) {
          row[i].assign(reinterpret_cast<const char*>(text),
                        static_cast<std::size_t>(sqlite3_column_bytes(statement.get(), column)));
        }
      }
      rows.push_back(std::move(row));
    }
    return rows;
  }

  std::int64_t Execute(std::string_view sql, std::span<const Value> params) override {
    Query(sql, params);
    return sqlite3_changes64(db_);
  }

  void BeginWrite() override { Execute("BEGIN IMMEDIATE", {}); }
  // The write lock of BEGIN IMMEDIATE covers every kind and prefix.
  void Lock(std::span<const LockRange>) override {}
  void Commit() override { Execute("COMMIT", {}); }
  void Rollback() noexcept override { sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr); }

  // One bounded range of the index (kind, hull_level, hull_low) per level:
  // a hull less than 2^L wide that reaches low starts after low - 2^L.
  std::vector<Row> HullCandidates(SerialMode kind, std::int64_t low, std::int64_t high,
                                  bool with_voided = false) override {
    std::string sql = "SELECT ";
    sql += kBatchColumns;
    sql += " FROM batches WHERE kind = ?1 AND hull_level = ?2 AND hull_low BETWEEN ?3 AND ?4 "
           "AND hull_high >= ?5";
    if (!with_voided) sql += " AND status <> 'voided'";
    return ByLevel(sql, kind, low, high);
  }

  std::vector<std::int64_t> QueryIntegers(std::string_view sql, std::span<const Value> params) override {
    std::vector<std::int64_t> numbers;
    Integers(sql, params, numbers);
    return numbers;
  }

  std::vector<std::int64_t> HullSpans(SerialMode kind, std::int64_t low, std::int64_t high) override {
    std::string sql = "SELECT ";
    sql += kSpanColumns;
    sql += " FROM batches WHERE kind = ?1 AND hull_level = ?2 AND hull_low BETWEEN ?3 AND ?4 AND hull_high >= ?5";
    std::vector<std::int64_t> numbers;
    const std::int64_t top = TopLevel(kind);
    for (std::int64_t level = 0; level <= top; ++level) {
      const Value values[] = {std::string(KindName(kind)), level, low - (std::int64_t{1} << level) + 1, high, low};
      Integers(sql, values, numbers);
    }
    return numbers;
  }

 private:
  // The highest level of a recorded hull of `kind` (-1: none), one step
  // down the index, asked at every search so that a batch recorded earlier
  // in the same transaction counts: levels above it hold no hull to probe.
  // Bodies lie below 16^14 = 2^56, so no level passes 56.
  std::int64_t TopLevel(SerialMode kind) {
    const Value values[] = {std::string(KindName(kind))};
    std::vector<std::int64_t> top;
    Integers("SELECT coalesce(max(hull_level), -1) FROM batches WHERE kind = ?1", values, top);
    return top.empty() ? 56 : std::min<std::int64_t>(top[0], 56);
  }

  // Appends the columns of every row of `sql`, as integers, to `numbers`.
  void Integers(std::string_view sql, std::span<const Value> params, std::vector<std::int64_t>& numbers) {
    Statement statement = Prepare(sql, params);
    const int columns = sqlite3_column_count(statement.get());
    for (;;) {
      const int stepped = sqlite3_step(statement.get());
      if (stepped == SQLITE_DONE) break;
      if (stepped != SQLITE_ROW) Fail(stepped);
      for (int column = 0; column < columns; ++column) {
        numbers.push_back(sqlite3_column_int64(statement.get(), column));
      }
    }
  }

  // The rows of `sql`, run once per level with the kind, the level, the
  // lowest start of a hull of that level that reaches low, high and low.
  std::vector<Row> ByLevel(const std::string& sql, SerialMode kind, std::int64_t low, std::int64_t high) {
    std::vector<Row> rows;
    const std::int64_t top = TopLevel(kind);
    for (std::int64_t level = 0; level <= top; ++level) {
      const std::int64_t reach = low - (std::int64_t{1} << level) + 1;
      const Value values[] = {std::string(KindName(kind)), level, reach, high, low};
      for (Row& row : Query(sql, values)) rows.push_back(std::move(row));
    }
    return rows;
  }

  // Prepared once per connection: preparing costs more than running the
  // indexed searches of a reservation.
  Statement Prepare(std::string_view sql, std::span<const Value> params) {
    sqlite3_stmt*& cached = prepared_[std::string(sql)];
    if (cached == nullptr &&
        sqlite3_prepare_v3(db_, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT, &cached,
                           nullptr) != SQLITE_OK) {
      cached = nullptr;
      Fail(sqlite3_extended_errcode(db_));
    }
    Statement statement(cached);
    for (std::size_t i = 0; i < params.size(); ++i) {
      const int index = static_cast<int>(i + 1);
      int bound = SQLITE_OK;
      if (const auto* number = std::get_if<std::int64_t>(&params[i])) {
        bound = sqlite3_bind_int64(statement.get(), index, *number);
      } else {
        const std::string& text = std::get<std::string>(params[i]);
        bound = sqlite3_bind_text(statement.get(), index, text.data(), static_cast<int>(text.size()),
                                  SQLITE_TRANSIENT);
      }
      if (bound != SQLITE_OK) Fail(bound);
    }
    return statement;
  }

  [[noreturn]] void Fail(int code) {
    const int primary = code & 0xff;
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED) {
      throw LedgerError("the ledger " + path_ + " is locked by another program; gave up after " +
                        LockWaitText());
    }
    if (primary == SQLITE_NOTADB) throw LedgerError("the ledger " + path_ + " is not a SQLite database");
    if (primary == SQLITE_FULL) throw LedgerError("the ledger " + path_ + ": the disk is full");
    if (primary == SQLITE_READONLY) {
      throw LedgerError("the ledger " + path_ +
                        " can only be read here: this user may not write its file, its folder, or the files "
                        "SQLite keeps beside it (-wal, -shm)");
    }
    std::string message = db_ != nullptr ? sqlite3_errmsg(db_) : open_message_;
    if (message.empty()) message = sqlite3_errstr(code);
    if (db_ == nullptr) throw LedgerError("the ledger " + path_ + " cannot be opened: " + message);
    throw LedgerError("the ledger " + path_ + ": " + message);
  }

  std::string path_;
  sqlite3* db_ = nullptr;
  bool read_only_ = false;     // opened for reading only
  std::string open_message_;  // SQLite's message when the open failed
  std::unordered_map<std::string, sqlite3_stmt*> prepared_;
};

}  // namespace

std::unique_ptr<Database> OpenSqlite(const std::string& path, bool create, bool reader) {
  return std::make_unique<SqliteDatabase>(path, create, reader);
}

}  // namespace corvane::ledger
