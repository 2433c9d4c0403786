// Who may do what on a ledger server, enforced by the server itself: the
// statements that set up the roles, run once by the ledger's owner
// (`corvane ledger init --roles`), and printed in the README for an
// administrator who runs them by hand.
//
//   corvane_station     reads everything; records reserved and issued
//                       batches; issues or voids only the reservations that
//                       its own login made (its runs, and their failures)
//   corvane_supervisor  a station, and may also void and confirm any batch
//
// The rules are privileges on the tables (no one but the owner deletes or
// changes other columns) and row-level security policies, so a station's
// login that runs its own SQL cannot void a batch either. Logins are made
// members: CREATE ROLE line1 LOGIN IN ROLE corvane_station.
#pragma once

#include <string_view>
#include <vector>

namespace corvane::ledger {

std::vector<std::string_view> RoleStatements();

}  // namespace corvane::ledger
