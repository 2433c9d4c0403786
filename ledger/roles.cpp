/*
 * Sets up two PostgreSQL roles and the row-level policies that limit what each may read, insert or
 * update. The supervisor role is a member of the station role, so it inherits the grants and
 * policies made to the station and its own policies only widen them, since PostgreSQL joins
 * permissive policies with OR. The roles come first because later statements name them, and both
 * tables must already exist.
 */
#include "roles.h"

namespace corvane::ledger {
namespace {

// The list can be run again: the DO block tests for each role, as CREATE ROLE has no IF NOT
// EXISTS, and each policy is dropped before it is created. A station must change the batch before
// it appends the event: an 'issued' event is refused while the batch still says 'reserved'. USING
// tests the old row, WITH CHECK the new one.
constexpr std::string_view kRoles[] = {
    R"(DO $roles$BEGIN
  IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = 'corvane_station') THEN CREATE ROLE corvane_station NOLOGIN; END IF;
  IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = 'corvane_supervisor') THEN CREATE ROLE corvane_supervisor NOLOGIN; END IF;
END$roles$)",
    R"(GRANT corvane_station TO corvane_supervisor)",
    R"(GRANT SELECT ON ledger_schema, batches, batch_events TO corvane_station)",
    R"(GRANT INSERT ON batches, batch_events TO corvane_station)",
    R"(GRANT UPDATE (status, sha256, void_reason) ON batches TO corvane_station)",
    R"(ALTER TABLE batches ENABLE ROW LEVEL SECURITY)",
    R"(ALTER TABLE batch_events ENABLE ROW LEVEL SECURITY)",
    R"(DROP POLICY IF EXISTS ledger_read ON batches)",
    R"(CREATE POLICY ledger_read ON batches FOR SELECT TO corvane_station USING (true))",
    R"(DROP POLICY IF EXISTS ledger_record ON batches)",
    R"(CREATE POLICY ledger_record ON batches FOR INSERT TO corvane_station WITH CHECK (status <> 'voided'))",
    R"(DROP POLICY IF EXISTS ledger_record_any ON batches)",
    R"(CREATE POLICY ledger_record_any ON batches FOR INSERT TO corvane_supervisor WITH CHECK (true))",
    // A station changes only a reservation that its own login made: it
    // issues it, or voids it when its run fails.
    R"(DROP POLICY IF EXISTS ledger_own_run ON batches)",
    R"(CREATE POLICY ledger_own_run ON batches FOR UPDATE TO corvane_station
USING (status = 'reserved' AND EXISTS (SELECT FROM batch_events e WHERE e.batch_id = batches.id
  AND e.event = 'reserved' AND e.login = session_user))
WITH CHECK (status IN ('issued', 'voided')))",
    R"(DROP POLICY IF EXISTS ledger_supervise ON batches)",
    R"(CREATE POLICY ledger_supervise ON batches FOR UPDATE TO corvane_supervisor USING (true) WITH CHECK (true))",
    R"(DROP POLICY IF EXISTS ledger_history_read ON batch_events)",
    R"(CREATE POLICY ledger_history_read ON batch_events FOR SELECT TO corvane_station USING (true))",
    // Events name their own login; a station's tell the batch's status as
    // it is, and none is a confirmation.
    R"(DROP POLICY IF EXISTS ledger_history_station ON batch_events)",
    R"(CREATE POLICY ledger_history_station ON batch_events FOR INSERT TO corvane_station
WITH CHECK (login = session_user AND event <> 'confirmed'
  AND status = (SELECT b.status FROM batches b WHERE b.id = batch_id)))",
    R"(DROP POLICY IF EXISTS ledger_history_supervisor ON batch_events)",
    R"(CREATE POLICY ledger_history_supervisor ON batch_events FOR INSERT TO corvane_supervisor
WITH CHECK (login = session_user))",
};

}  // namespace

// The views point at string literals, so they stay valid after the call; run them in this order.
std::vector<std::string_view> RoleStatements() { return {std::begin(kRoles), std::end(kRoles)}; }

}  // namespace corvane::ledger
