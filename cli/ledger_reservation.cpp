/*
 * Ties one generate run to a batch in the ledger. Begin records the batch as reserved before any
 * output exists, Written hashes the output as it goes by, and then either Issued or Failed settles
 * the batch. The open store, the batch's id and the running hash are kept together in State
 * between these calls.
 */
#include "ledger_reservation.h"

#include "file_io.h"
#include "ledger_session.h"
#include "sha256.h"
#include "text_encoding.h"

namespace corvane::cli {

struct LedgerReservation::State {
  std::unique_ptr<ledger::Store> store;
  std::int64_t id = 0;
  Sha256 digest;
};

LedgerReservation::LedgerReservation(std::unique_ptr<State> state) : state_(std::move(state)) {}
// Defined here because deleting State needs its full definition, which stands in this file.
LedgerReservation::~LedgerReservation() = default;

// A null result alone does not mean refusal: without a ledger or a batch `*status` stays
// untouched, while a refusal or conflict sets it to 1.
std::unique_ptr<LedgerReservation> LedgerReservation::Begin(const Invocation& invocation,
                                                            std::optional<int>* status) {
  if (LedgerLocation(invocation.ledger).empty()) return nullptr;
  const RequestedBatch requested = BatchOfRequest(invocation);
  if (!requested.refusal.empty()) {
    WriteStandardError("corvane: refused: " + requested.refusal + "\n");
    *status = 1;
    return nullptr;
  }
  auto state = std::make_unique<State>();
  state->store = OpenLedger(invocation.ledger);
  // A request that writes no identifier takes nothing from the ledger.
  if (!requested.batch) return nullptr;
  ledger::Batch batch = *requested.batch;
  batch.status = ledger::Status::Reserved;
  const ledger::Outcome outcome = state->store->Record({&batch, 1}, true).at(0);
  if (outcome.conflict) {
    WriteStandardError("corvane: " + ConflictMessage(*outcome.conflict) + "\n");
    *status = 1;
    return nullptr;
  }
  state->id = outcome.id;
  return std::unique_ptr<LedgerReservation>(new LedgerReservation(std::move(state)));
}

// Needs every byte of the output, in order, or the recorded hash will not match it.
void LedgerReservation::Written(std::string_view bytes) { state_->digest.Update(bytes); }

void LedgerReservation::Issued() {
  // Taken outside the try so that the error text below can quote it.
  const std::string sha256 = HexOf(state_->digest.Finish());
  const std::string id = std::to_string(state_->id);
  try {
    if (!state_->store->ChangeStatus(state_->id, ledger::Status::Reserved, ledger::Status::Issued, sha256, {})) {
      // Thrown inside the try on purpose: the catch below adds the advice on confirming by hand.
      throw ledger::LedgerError("batch " + id + " is no longer reserved");
    }
  } catch (const ledger::LedgerError& error) {
    throw ledger::LedgerError(std::string(error.what()) + "; the output is complete, and batch " + id +
                              " stays reserved: once the ledger is back, run 'corvane ledger confirm " + id +
                              "' (sha256 " + sha256 + ")");
  }
}

void LedgerReservation::Failed(std::string_view why) noexcept {
  try {
    // No hash is passed, and the reason is converted because the ledger's texts are UTF-8.
    state_->store->ChangeStatus(state_->id, ledger::Status::Reserved, ledger::Status::Voided, {},
                                "the run failed: " + Utf8FromAnsi(why));
  } catch (...) {
    WriteStandardError("corvane: batch " + std::to_string(state_->id) +
                       " stays reserved: the ledger could not void it\n");
  }
}

}  // namespace corvane::cli
