#include "schema.h"

#include <bit>
#include <cstdint>

namespace corvane::ledger {
namespace {

// Version 1. The hull of a batch (hull_low to hull_high) is indexed for the
// candidate search: in PostgreSQL as an int8range with GiST (btree_gist
// gives the kind its part of the index), in SQLite by level, the bit length
// of the hull's width, so that a hull of level L that meets [a, b] starts in
// [a - 2^L + 1, b]: one bounded range of the index per level.
constexpr std::string_view kSqliteV1[] = {
    R"(CREATE TABLE IF NOT EXISTS ledger_schema (version INTEGER NOT NULL))",
    R"(CREATE TABLE IF NOT EXISTS batches (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  kind TEXT NOT NULL CHECK (kind IN ('IMEI', 'MEID')),
  start_body TEXT NOT NULL,
  first_body INTEGER NOT NULL,
  step INTEGER NOT NULL,
  body_count INTEGER NOT NULL CHECK (body_count >= 1),
  copies INTEGER NOT NULL,
  last_body INTEGER NOT NULL,
  hull_low INTEGER NOT NULL,
  hull_high INTEGER NOT NULL,
  hull_level INTEGER NOT NULL,
  station TEXT NOT NULL,
  operator TEXT NOT NULL,
  recorded_utc TEXT NOT NULL,
  version TEXT NOT NULL,
  output TEXT NOT NULL,
  sha256 TEXT NOT NULL DEFAULT '',
  status TEXT NOT NULL CHECK (status IN ('reserved', 'issued', 'voided')),
  void_reason TEXT NOT NULL DEFAULT ''))",
    R"(CREATE INDEX IF NOT EXISTS batches_hull ON batches (kind, hull_level, hull_low))",
    R"(CREATE INDEX IF NOT EXISTS batches_recorded ON batches (recorded_utc))",
};

constexpr std::string_view kPostgresV1[] = {
    R"(CREATE EXTENSION IF NOT EXISTS btree_gist)",
    R"(CREATE TABLE IF NOT EXISTS ledger_schema (version integer NOT NULL))",
    R"(CREATE TABLE IF NOT EXISTS batches (
  id bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
  kind text NOT NULL CHECK (kind IN ('IMEI', 'MEID')),
  start_body text NOT NULL,
  first_body bigint NOT NULL,
  step bigint NOT NULL,
  body_count bigint NOT NULL CHECK (body_count >= 1),
  copies bigint NOT NULL,
  last_body bigint NOT NULL,
  hull_low bigint NOT NULL,
  hull_high bigint NOT NULL,
  hull_level integer NOT NULL,
  hull int8range GENERATED ALWAYS AS (int8range(hull_low, hull_high, '[]')) STORED,
  station text NOT NULL,
  operator text NOT NULL,
  recorded_utc text NOT NULL,
  version text NOT NULL,
  output text NOT NULL,
  sha256 text NOT NULL DEFAULT '',
  status text NOT NULL CHECK (status IN ('reserved', 'issued', 'voided')),
  void_reason text NOT NULL DEFAULT ''))",
    R"(CREATE INDEX IF NOT EXISTS batches_hull ON batches USING gist (kind, hull))",
    R"(CREATE INDEX IF NOT EXISTS batches_recorded ON batches (recorded_utc))",
};

}  // namespace

std::vector<std::string_view> UpgradeStatements(Dialect dialect, int from) {
  if (from != 0) return {};
  if (dialect == Dialect::Sqlite) return {std::begin(kSqliteV1), std::end(kSqliteV1)};
  return {std::begin(kPostgresV1), std::end(kPostgresV1)};
}

int HullLevel(long long low, long long high) {
  return std::bit_width(static_cast<std::uint64_t>(high - low));
}

}  // namespace corvane::ledger
