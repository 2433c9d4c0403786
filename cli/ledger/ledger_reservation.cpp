/*
 * Ties one run of generate to one batch in the ledger. Begin reserves the batch, Written feeds the
 * digest as the output grows, and Issued finishes the digest and stores it with the batch. Failed
 * gives up a run before that point, and NotPlaced takes the batch back after Issued.
 */
#include "ledger_reservation.h"

#include "file_io.h"
#include "ledger_session.h"
#include "sha256.h"
#include "text_encoding.h"

namespace corvane::cli {

struct LedgerReservation::State {
  std::unique_ptr<ledger::Reservation> reservation;
  Sha256 digest;
};

LedgerReservation::LedgerReservation(std::unique_ptr<State> state) : state_(std::move(state)) {}
// Defined here because State is incomplete in the header, and unique_ptr needs the whole type to
// delete it.
LedgerReservation::~LedgerReservation() = default;

std::unique_ptr<LedgerReservation> LedgerReservation::Begin(const Invocation& invocation,
                                                            std::optional<int>* status) {
  // Null alone does not mean failure: the caller must look at *status, which is set only on a
  // refusal or a conflict.
  if (!LedgerLocation(invocation.ledger)) return nullptr;
  const RequestedBatch requested = BatchOfRequest(invocation);
  if (!requested.refusal.empty()) {
    WriteStandardError("corvane: refused: " + requested.refusal + "\n");
    *status = 1;
    return nullptr;
  }
  // Opened even when there is no batch to reserve, so a ledger that cannot be used is still
  // reported.
  std::unique_ptr<ledger::Store> store = OpenLedger(invocation.ledger);
  // A request that writes no identifier takes nothing from the ledger.
  if (!requested.batch) return nullptr;
  // The digest is ready before the batch is reserved: a digest that cannot
  // start leaves no reserved batch behind.
  auto state = std::make_unique<State>();
  ledger::Reservation::Begun begun = ledger::Reservation::Reserve(std::move(store), *requested.batch);
  if (begun.conflict) {
    // ConflictMessage already starts with "refused: ", so only the program's name is added.
    WriteStandardError("corvane: " + ConflictMessage(*begun.conflict) + "\n");
    *status = 1;
    return nullptr;
  }
  state->reservation = std::move(begun.reservation);
  // The constructor is private, so make_unique cannot call it.
  return std::unique_ptr<LedgerReservation>(new LedgerReservation(std::move(state)));
}

void LedgerReservation::Written(std::string_view bytes) { state_->digest.Update(bytes); }

std::string LedgerReservation::Issued() {
  const std::string sha256 = HexOf(state_->digest.Finish());
  const std::string id = std::to_string(state_->reservation->id());
  try {
    state_->reservation->Issue(sha256);
  } catch (const ledger::NoLongerReserved& refusal) {
    // Thrown on, so the caller cannot mistake it for the case below, where the text is returned
    // and the output may still be placed.
    throw ledger::LedgerError(std::string(refusal.what()) + ", so this run's output is not put in place");
  } catch (const ledger::LedgerError& error) {
    return std::string(error.what()) + "; the output is complete, and batch " + id +
           " stays reserved: once the ledger is back, run 'corvane ledger confirm " + id + "' (sha256 " + sha256 +
           ")";
  }
  return {};
}

void LedgerReservation::NotPlaced(std::string_view why) noexcept {
  if (!state_->reservation->Withdraw("the output could not be put in place: " + Utf8FromAnsi(why))) {
    // Says "recorded", not "reserved" as in Failed, because the batch may be issued by now.
    WriteStandardError("corvane: batch " + std::to_string(state_->reservation->id()) +
                       " stays recorded: the ledger could not void it\n");
  }
}

void LedgerReservation::Failed(std::string_view why) noexcept {
  if (!state_->reservation->Void("the run failed: " + Utf8FromAnsi(why))) {
    WriteStandardError("corvane: batch " + std::to_string(state_->reservation->id()) +
                       " stays reserved: the ledger could not void it\n");
  }
}

}  // namespace corvane::cli
