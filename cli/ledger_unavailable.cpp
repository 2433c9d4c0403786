// A build without the ledger's store: generate runs as ever without a
// ledger, and anything that needs one says that this build has none.
#include "commands.h"
#include "io_error.h"
#include "ledger_reservation.h"

namespace corvane::cli {
namespace {
[[noreturn]] void NoLedger() { throw IoError("ledger", "this build of corvane has no range ledger"); }
}  // namespace

struct LedgerReservation::State {};

LedgerReservation::LedgerReservation(std::unique_ptr<State> state) : state_(std::move(state)) {}
LedgerReservation::~LedgerReservation() = default;

std::unique_ptr<LedgerReservation> LedgerReservation::Begin(const Invocation& invocation, std::optional<int>*) {
  if (invocation.ledger.location.empty()) return nullptr;
  NoLedger();
}
void LedgerReservation::Written(std::string_view) {}
void LedgerReservation::Issued() {}
void LedgerReservation::Failed(std::string_view) noexcept {}

int RunLedger(const Invocation&, Progress&) { NoLedger(); }

}  // namespace corvane::cli
