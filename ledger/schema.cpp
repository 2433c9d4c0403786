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

// Version 2: the output's layout of each batch (identifiers to a line, 0
// for a batch recorded before it was kept; identifiers written, taken as
// every body's copies for those), and the history of every batch: an event
// appended, in the same transaction, for each change, and never changed or
// removed afterwards (triggers refuse it). Each batch of version 1 gets one
// event made from its current record, its process not known. On a server an
// event keeps the database login that appended it, which the roles'
// rules read (roles.cpp); a SQLite file has no logins.
constexpr std::string_view kSqliteV2[] = {
    R"(ALTER TABLE batches ADD COLUMN line_columns INTEGER NOT NULL DEFAULT 0)",
    R"(ALTER TABLE batches ADD COLUMN entries INTEGER NOT NULL DEFAULT 0)",
    R"(UPDATE batches SET entries = body_count * copies)",
    R"(CREATE TABLE IF NOT EXISTS batch_events (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  batch_id INTEGER NOT NULL REFERENCES batches (id),
  event TEXT NOT NULL CHECK (event IN ('reserved', 'issued', 'voided', 'confirmed', 'imported', 'copied')),
  status TEXT NOT NULL CHECK (status IN ('reserved', 'issued', 'voided')),
  time_utc TEXT NOT NULL,
  station TEXT NOT NULL,
  operator TEXT NOT NULL,
  process_id INTEGER NOT NULL DEFAULT 0,
  host TEXT NOT NULL DEFAULT '',
  reason TEXT NOT NULL DEFAULT '',
  sha256 TEXT NOT NULL DEFAULT '',
  login TEXT NOT NULL DEFAULT ''))",
    R"(CREATE INDEX IF NOT EXISTS batch_events_batch ON batch_events (batch_id, id))",
    R"(CREATE INDEX IF NOT EXISTS batch_events_time ON batch_events (time_utc))",
    R"(CREATE TRIGGER IF NOT EXISTS batch_events_kept_update BEFORE UPDATE ON batch_events
BEGIN SELECT RAISE(ABORT, 'the ledger''s history is never rewritten'); END)",
    R"(CREATE TRIGGER IF NOT EXISTS batch_events_kept_delete BEFORE DELETE ON batch_events
BEGIN SELECT RAISE(ABORT, 'the ledger''s history is never rewritten'); END)",
    R"(INSERT INTO batch_events (batch_id, event, status, time_utc, station, operator, reason, sha256)
SELECT id, status, status, recorded_utc, station, operator, void_reason, sha256 FROM batches ORDER BY id)",
};

constexpr std::string_view kPostgresV2[] = {
    R"(ALTER TABLE batches ADD COLUMN IF NOT EXISTS line_columns bigint NOT NULL DEFAULT 0)",
    R"(ALTER TABLE batches ADD COLUMN IF NOT EXISTS entries bigint NOT NULL DEFAULT 0)",
    R"(UPDATE batches SET entries = body_count * copies)",
    R"(CREATE TABLE IF NOT EXISTS batch_events (
  id bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
  batch_id bigint NOT NULL REFERENCES batches (id),
  event text NOT NULL CHECK (event IN ('reserved', 'issued', 'voided', 'confirmed', 'imported', 'copied')),
  status text NOT NULL CHECK (status IN ('reserved', 'issued', 'voided')),
  time_utc text NOT NULL,
  station text NOT NULL,
  operator text NOT NULL,
  process_id bigint NOT NULL DEFAULT 0,
  host text NOT NULL DEFAULT '',
  reason text NOT NULL DEFAULT '',
  sha256 text NOT NULL DEFAULT '',
  login text NOT NULL DEFAULT session_user))",
    R"(CREATE INDEX IF NOT EXISTS batch_events_batch ON batch_events (batch_id, id))",
    R"(CREATE INDEX IF NOT EXISTS batch_events_time ON batch_events (time_utc))",
    R"(CREATE OR REPLACE FUNCTION ledger_history_is_kept() RETURNS trigger LANGUAGE plpgsql AS
$body$BEGIN RAISE EXCEPTION 'the ledger''s history is never rewritten'; END$body$)",
    R"(CREATE OR REPLACE TRIGGER batch_events_kept BEFORE UPDATE OR DELETE ON batch_events
FOR EACH ROW EXECUTE FUNCTION ledger_history_is_kept())",
    R"(CREATE OR REPLACE TRIGGER batch_events_kept_whole BEFORE TRUNCATE ON batch_events
FOR EACH STATEMENT EXECUTE FUNCTION ledger_history_is_kept())",
    R"(INSERT INTO batch_events (batch_id, event, status, time_utc, station, operator, reason, sha256)
SELECT id, status, status, recorded_utc, station, operator, void_reason, sha256 FROM batches ORDER BY id)",
};

}  // namespace

std::vector<std::string_view> UpgradeStatements(Dialect dialect, int from) {
  const bool sqlite = dialect == Dialect::Sqlite;
  if (from == 0) {
    if (sqlite) return {std::begin(kSqliteV1), std::end(kSqliteV1)};
    return {std::begin(kPostgresV1), std::end(kPostgresV1)};
  }
  if (from == 1) {
    if (sqlite) return {std::begin(kSqliteV2), std::end(kSqliteV2)};
    return {std::begin(kPostgresV2), std::end(kPostgresV2)};
  }
  return {};
}

int HullLevel(long long low, long long high) {
  return std::bit_width(static_cast<std::uint64_t>(high - low));
}

}  // namespace corvane::ledger
