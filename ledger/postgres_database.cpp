// The ledger on a PostgreSQL server, through libpq. The password comes from
// libpq's own places (PGPASSFILE, ~/.pgpass, PGPASSWORD), never from the URI.
// A batch's check and recording happen in one transaction that first takes
// advisory transaction locks: the kind's, shared, then each prefix's that
// the hull spans, in order; a hull over too many prefixes takes the kind's
// lock alone, exclusively.
#include <libpq-fe.h>

#include <algorithm>
#include <cstring>

#include "database.h"
#include "identifier_space.h"
#include "location.h"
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
  PostgresDatabase(const std::string& uri, bool read_only) : where_(MaskPassword(uri)) {
    if (UriHasPassword(uri)) {
      throw LedgerError("the ledger " + where_ +
                        ": a password in the URI is refused; put it in the password file (PGPASSFILE or "
                        "~/.pgpass) instead");
    }
    // A reader's every transaction is read-only: the server refuses any write in it.
    const char* keys[] = {"dbname", "connect_timeout", "application_name", read_only ? "options" : nullptr, nullptr};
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

  void BeginWrite() override {
    Execute("BEGIN", {});
    locked_.clear();
  }

  void Lock(SerialMode kind, std::int64_t low, std::int64_t high) override {
    const PrefixRange prefixes = PrefixesOf(Progression{kind, low, high - low, 2});
    const std::int64_t first = prefixes.first;
    const std::int64_t last = prefixes.last;
    std::vector<std::int64_t> keys;
    if (last - first >= kMostPrefixLocks) {
      keys.push_back(LockKey(kind, -1));
    } else {
      for (std::int64_t prefix = first; prefix <= last; ++prefix) keys.push_back(LockKey(kind, prefix));
    }
    // Shared on the kind, then exclusive per prefix, in order. A call for
    // a later batch of the same transaction (import) adds only new keys,
    // again in order among themselves.
    for (const std::int64_t key : keys) {
      if (std::find(locked_.begin(), locked_.end(), key) != locked_.end()) continue;
      const bool whole_kind = key == LockKey(kind, -1);
      if (!whole_kind && std::find(locked_.begin(), locked_.end(), -key) == locked_.end()) {
        const Value shared[] = {LockKey(kind, -1)};
        Execute("SELECT pg_advisory_xact_lock_shared(?1)", shared);
        locked_.push_back(-LockKey(kind, -1));
      }
      const Value exclusive[] = {key};
      Execute("SELECT pg_advisory_xact_lock(?1)", exclusive);
      locked_.push_back(key);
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

  std::vector<Row> HullSpans(SerialMode kind, std::int64_t low, std::int64_t high) override {
    const Value values[] = {std::string(KindName(kind)), low, high};
    return Query("SELECT kind, first_body, step, body_count, status FROM batches WHERE kind = ?1 AND "
                 "hull && int8range(?2, ?3, '[]')",
                 values);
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
  std::vector<std::int64_t> locked_;  // keys taken in this transaction; negative: shared
};

}  // namespace

std::unique_ptr<Database> OpenPostgres(const std::string& uri, bool read_only) {
  return std::make_unique<PostgresDatabase>(uri, read_only);
}

}  // namespace corvane::ledger
