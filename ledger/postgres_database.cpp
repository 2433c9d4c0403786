// The ledger on a PostgreSQL server, through libpq. The password comes from
// libpq's own places (PGPASSFILE, ~/.pgpass, PGPASSWORD), never from the URI.
// A batch's check and recording happen in one transaction that first takes
// advisory transaction locks: the kind's, shared, then each prefix's that
// the hull spans, in order; a hull over too many prefixes takes the kind's
// lock alone, exclusively.
#include <libpq-fe.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <map>
#include <set>

#include "database.h"
#include "identifier_space.h"
#include "location.h"
#include "lock_wait.h"
#include "store.h"

namespace corvane::ledger {
namespace {

constexpr unsigned kTextOid = 25;
constexpr unsigned kInt8Oid = 20;
// A hull over more prefixes than this locks the whole kind.
constexpr std::int64_t kMostPrefixLocks = 64;

// The advisory lock keys: one namespace of the program, then the kind and
// the prefix (prefix -1: the whole kind).
std::int64_t LockKey(SerialMode kind, std::int64_t prefix) {
  constexpr std::int64_t kNamespace = std::int64_t{0x436F72} << 40;  // "Cor"
  return kNamespace | (std::int64_t{kind == SerialMode::Imei ? 0 : 1} << 36) | (prefix + 1);
}

// "?1" -> "$1": the statements are written once for both databases.
std::string Numbered(std::string_view sql) {
  std::string out(sql);
  std::replace(out.begin(), out.end(), '?', '$');
  return out;
}

class PostgresDatabase final : public Database {
 public:
  PostgresDatabase(const std::string& uri, bool reader) : where_(ShownLocation(uri)) {
    if (UriHasPassword(uri)) {
      throw LedgerError("the ledger " + where_ + ": a password in the " +
                        (KindOfLocation(uri) == LocationKind::ServerUri ? "URI" : "connection string") +
                        " is refused; put it in the password file (PGPASSFILE or ~/.pgpass) instead");
    }
    // A reader's every transaction is read-only: the server refuses any write in it.
    const char* keys[] = {"dbname", "connect_timeout", "application_name", reader ? "options" : nullptr, nullptr};
    const char* values[] = {uri.c_str(), "10", "corvane", "-c default_transaction_read_only=on", nullptr};
    connection_ = PQconnectdbParams(keys, values, 1);
    if (connection_ == nullptr || PQstatus(connection_) != CONNECTION_OK) {
      const std::string message = ErrorText();
      PQfinish(connection_);
      connection_ = nullptr;
      throw LedgerError("the ledger server " + where_ + " cannot be reached: " + message);
    }
    // Texts are UTF-8 here; the Windows programs' texts are in the ANSI code page.
    PQclear(PQexec(connection_, "SET client_min_messages = warning"));
    // A lock that another station holds is waited for as long as SQLite's
    // busy timeout, then given up with "the ledger is busy".
    const std::string timeout = "SET lock_timeout = " + std::to_string(LockWaitMs());
    PQclear(PQexec(connection_, timeout.c_str()));
    PQsetClientEncoding(connection_, "UTF8");
  }
  ~PostgresDatabase() override { PQfinish(connection_); }

  Dialect dialect() const override { return Dialect::Postgres; }
  std::string Where() const override { return where_; }

  std::vector<Row> Query(std::string_view sql, std::span<const Value> params) override {
    Result result = Run(sql, params);
    std::vector<Row> rows(static_cast<std::size_t>(PQntuples(result.get())));
    const int columns = PQnfields(result.get());
    for (std::size_t r = 0; r < rows.size(); ++r) {
      rows[r].resize(static_cast<std::size_t>(columns));
      for (int c = 0; c < columns; ++c) {
        const int row = static_cast<int>(r);
        rows[r][static_cast<std::size_t>(c)].assign(PQgetvalue(result.get(), row, c),
                                                    static_cast<std::size_t>(PQgetlength(result.get(), row, c)));
      }
    }
    return rows;
  }

  std::int64_t Execute(std::string_view sql, std::span<const Value> params) override {
    Result result = Run(sql, params);
    const char* changed = PQcmdTuples(result.get());
    return changed != nullptr && *changed != '\0' ? std::atoll(changed) : 0;
  }

  void BeginWrite() override { Execute("BEGIN", {}); }

  // Every key at once, in ascending order: the kind's (shared, or alone and
  // exclusive past kMostPrefixLocks prefixes), then its prefixes'. Every
  // transaction takes its keys in this one order, so two never wait for
  // each other in a circle, and the lock table stays small.
  void Lock(std::span<const LockRange> hulls) override {
    std::map<SerialMode, std::set<std::int64_t>> prefixes;
    std::set<SerialMode> whole;
    for (const LockRange& hull : hulls) {
      if (whole.count(hull.kind)) continue;
      const PrefixRange range = PrefixesOf(Progression{hull.kind, hull.low, hull.high - hull.low, 2});
      std::set<std::int64_t>& mine = prefixes[hull.kind];
      for (std::int64_t prefix = range.first; prefix <= range.last && !whole.count(hull.kind); ++prefix) {
        mine.insert(prefix);
        if (static_cast<std::int64_t>(mine.size()) > kMostPrefixLocks) whole.insert(hull.kind);
      }
    }
    for (const auto& [kind, keys] : prefixes) {
      const Value kind_key[] = {LockKey(kind, -1)};
      if (whole.count(kind)) {
        Execute("SELECT pg_advisory_xact_lock(?1)", kind_key);
        continue;
      }
      Execute("SELECT pg_advisory_xact_lock_shared(?1)", kind_key);
      for (const std::int64_t prefix : keys) {
        const Value key[] = {LockKey(kind, prefix)};
        Execute("SELECT pg_advisory_xact_lock(?1)", key);
      }
    }
  }

  void Commit() override { Execute("COMMIT", {}); }
  void Rollback() noexcept override {
    if (PQstatus(connection_) == CONNECTION_OK) PQclear(PQexec(connection_, "ROLLBACK"));
  }

  std::vector<Row> HullCandidates(SerialMode kind, std::int64_t low, std::int64_t high,
                                  bool with_voided = false) override {
    std::string sql = "SELECT ";
    sql += kBatchColumns;
    sql += " FROM batches WHERE kind = ?1 AND hull && int8range(?2, ?3, '[]')";
    if (!with_voided) sql += " AND status <> 'voided'";
    const Value values[] = {std::string(KindName(kind)), low, high};
    return Query(sql, values);
  }

  std::vector<std::int64_t> QueryIntegers(std::string_view sql, std::span<const Value> params) override {
    Result result = Run(sql, params);
    const int rows = PQntuples(result.get());
    const int columns = PQnfields(result.get());
    std::vector<std::int64_t> numbers(static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns));
    std::size_t at = 0;
    for (int row = 0; row < rows; ++row) {
      for (int column = 0; column < columns; ++column) {
        const char* text = PQgetvalue(result.get(), row, column);
        std::from_chars(text, text + PQgetlength(result.get(), row, column), numbers[at++]);
      }
    }
    return numbers;
  }

  std::vector<std::int64_t> HullSpans(SerialMode kind, std::int64_t low, std::int64_t high) override {
    std::string sql = "SELECT ";
    sql += kSpanColumns;
    sql += " FROM batches WHERE kind = ?1 AND hull && int8range(?2, ?3, '[]')";
    const Value values[] = {std::string(KindName(kind)), low, high};
    return QueryIntegers(sql, values);
  }

 private:
  struct Clear {
    void operator()(PGresult* result) const { PQclear(result); }
  };
  using Result = std::unique_ptr<PGresult, Clear>;

  Result Run(std::string_view sql, std::span<const Value> params) {
    std::vector<std::string> texts(params.size());
    std::vector<const char*> pointers(params.size());
    std::vector<unsigned> types(params.size());
    for (std::size_t i = 0; i < params.size(); ++i) {
      if (const auto* number = std::get_if<std::int64_t>(&params[i])) {
        texts[i] = std::to_string(*number);
        types[i] = kInt8Oid;
      } else {
        texts[i] = std::get<std::string>(params[i]);
        types[i] = kTextOid;
      }
      pointers[i] = texts[i].c_str();
    }
    const std::string statement = Numbered(sql);
    Result result(PQexecParams(connection_, statement.c_str(), static_cast<int>(params.size()), types.data(),
                               pointers.data(), nullptr, nullptr, 0));
    const ExecStatusType status = result ? PQresultStatus(result.get()) : PGRES_FATAL_ERROR;
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
      if (PQstatus(connection_) != CONNECTION_OK) {
        throw LedgerError("the ledger server " + where_ + " was lost: " + ErrorText());
      }
      const char* state = result ? PQresultErrorField(result.get(), PG_DIAG_SQLSTATE) : nullptr;
      // lock_not_available: lock_timeout passed; deadlock_detected: the
      // server broke a wait that no order of this program makes.
      if (state != nullptr && std::strcmp(state, "55P03") == 0) {
        throw LedgerError("the ledger is busy: another station has held its lock on " + where_ + " for more than " +
                          LockWaitText() + "; try again");
      }
      if (state != nullptr && std::strcmp(state, "40P01") == 0) {
        throw LedgerError("the ledger is busy: the server " + where_ +
                          " broke off a wait for another session's lock; try again");
      }
      const char* text = result ? PQresultErrorMessage(result.get()) : nullptr;
      std::string message = text != nullptr && *text != '\0' ? text : ErrorText();
      while (!message.empty() && message.back() == '\n') message.pop_back();
      throw LedgerError("the ledger server " + where_ + ": " + message);
    }
    return result;
  }

  // libpq's message, on one line. Without a connection it is libpq's
  // answer for none: that it had no memory for one, or, where libpq is
  // loaded at its first use, that it cannot be loaded.
  std::string ErrorText() const {
    std::string message = PQerrorMessage(connection_);
    if (connection_ == nullptr && message.starts_with("connection pointer is NULL")) message = "out of memory";
    while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) message.pop_back();
    std::replace(message.begin(), message.end(), '\n', ' ');
    std::replace(message.begin(), message.end(), '\t', ' ');
    return message;
  }

  std::string where_;
  PGconn* connection_ = nullptr;
};

}  // namespace

std::unique_ptr<Database> OpenPostgres(const std::string& uri, bool reader) {
  return std::make_unique<PostgresDatabase>(uri, reader);
}

}  // namespace corvane::ledger
