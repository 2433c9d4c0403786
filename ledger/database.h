// A connection to the database under the ledger, SQLite or PostgreSQL: the
// few operations that the store needs, with every value a bound parameter.
// Statements are written once, with numbered parameters ?1, ?2, ...
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "schema.h"
#include "serial_mode.h"

namespace corvane::ledger {

using Value = std::variant<std::int64_t, std::string>;
using Row = std::vector<std::string>;  // the columns as text

// A batch's kind (0: IMEI, 1: MEID), bodies and status (0: reserved,
// 1: issued, 2: voided), all as integers: what counting bodies needs.
inline constexpr std::string_view kSpanColumns =
    "CASE kind WHEN 'IMEI' THEN 0 ELSE 1 END, first_body, step, body_count, "
    "CASE status WHEN 'reserved' THEN 0 WHEN 'issued' THEN 1 ELSE 2 END";
inline constexpr std::size_t kSpanWidth = 5;

class Database {
 public:
  virtual ~Database() = default;
  virtual Dialect dialect() const = 0;
  // Where the ledger is, for messages (a URI with its password masked).
  virtual std::string Where() const = 0;

  virtual std::vector<Row> Query(std::string_view sql, std::span<const Value> params) = 0;
  // The number of rows that a statement changed.
  virtual std::int64_t Execute(std::string_view sql, std::span<const Value> params) = 0;

  // A transaction that writes: it holds, from its start, what serialises the
  // check and the recording of batches whose hulls are `hulls` (SQLite: the
  // database's write lock; PostgreSQL: advisory locks of the kinds and
  // prefixes, all taken at once, in one order for every station). Lock is
  // called once, before the checks.
  struct LockRange {
    SerialMode kind;
    std::int64_t low;
    std::int64_t high;
  };
  virtual void BeginWrite() = 0;
  virtual void Lock(std::span<const LockRange> hulls) = 0;
  virtual void Commit() = 0;
  virtual void Rollback() noexcept = 0;

  // The rows (kBatchColumns) of the reserved and issued batches of `kind`
  // whose hulls meet [low, high], through the hull's index; with_voided:
  // the voided ones too.
  virtual std::vector<Row> HullCandidates(SerialMode kind, std::int64_t low, std::int64_t high,
                                          bool with_voided = false) = 0;
  // The rows of a query whose columns are all integers, one after another
  // in one vector: no text is made for them.
  virtual std::vector<std::int64_t> QueryIntegers(std::string_view sql, std::span<const Value> params) = 0;
  // kSpanColumns of the batches of `kind` of any status whose hulls meet
  // [low, high], through the hull's index, as QueryIntegers gives them.
  virtual std::vector<std::int64_t> HullSpans(SerialMode kind, std::int64_t low, std::int64_t high) = 0;
};

// Throw LedgerError when they cannot open the database. A SQLite file is
// made only when `create`; `path` as LedgerFilePath gives it.
// A `reader` only reads: SQLite opens the file read-only, and PostgreSQL
// runs only read-only transactions.
std::unique_ptr<Database> OpenSqlite(const std::string& path, bool create = false, bool reader = false);
std::unique_ptr<Database> OpenPostgres(const std::string& uri, bool reader = false);

}  // namespace corvane::ledger
