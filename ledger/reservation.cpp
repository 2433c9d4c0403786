/*
 * Turns a generate request into a batch record and carries that batch through its states in the
 * store. BatchOf builds the record, Reserve records it and yields a Reservation that owns the
 * store, and Issue or Void then ends the reservation. Each change names the status it expects to
 * find, so a batch that another run has changed meanwhile is not overwritten.
 */
#include "reservation.h"

#include <utility>

#include "text_safety.h"

namespace corvane::ledger {

RequestedBatch BatchOf(const GenerateBatch& request, const BatchOrigin& origin) {
  BatchBodies bodies = BodiesOf(request);
  RequestedBatch result;
  if (!bodies.refusal.empty()) {
    result.refusal = std::move(bodies.refusal);
    return result;
  }
  // With neither bodies nor a refusal, the result goes back with both its batch and its refusal
  // empty.
  if (!bodies.bodies) return result;
  Batch batch;
  batch.bodies = *bodies.bodies;
  batch.start = std::string(request.start);
  batch.copies = request.copies < 1 ? 1 : request.copies;
  batch.columns = request.columns < 1 ? 1 : request.columns;
  batch.entries = request.count;
  batch.station = origin.station;
  batch.operator_name = origin.operator_name;
  batch.time_utc = UtcNow();
  batch.version = origin.version;
  batch.output = origin.output;
  batch.status = Status::Reserved;
  result.batch = std::move(batch);
  return result;
}

Reservation::Begun Reservation::Reserve(std::unique_ptr<Store> store, Batch batch) {
  batch.status = Status::Reserved;
  batch.sha256.clear();
  Outcome outcome = store->Record({&batch, 1}, true).at(0);
  Begun begun;
  if (outcome.conflict) {
    begun.conflict = std::move(outcome.conflict);
    return begun;
  }
  // The store moves into the reservation only on success; after a conflict it is destroyed with
  // the parameter.
  begun.reservation.reset(new Reservation(std::move(store), outcome.id));
  return begun;
}

void Reservation::Issue(std::string_view sha256) {
  // When the change fails, the batch is read again only to word the error.
  if (store_->ChangeStatus(id_, Status::Reserved, Status::Issued, sha256, {})) return;
  const std::optional<Batch> now = store_->Find(id_);
  std::string what = "batch " + std::to_string(id_);
  if (!now) {
    what += " is no longer in the ledger";
  } else if (now->status == Status::Voided) {
    what += " was voided while this run wrote it";
    if (!now->void_reason.empty()) what += " (reason: " + now->void_reason + ")";
  } else {
    what += " is " + std::string(StatusName(now->status)) + " already, not by this run";
  }
  throw NoLongerReserved(what);
}

bool Reservation::Void(std::string_view reason) noexcept {
  try {
    // The reason is the program's, from what the system said (a file name
    // in any bytes): made storable rather than refused, so that the batch
    // is freed.
    return store_->ChangeStatus(id_, Status::Reserved, Status::Voided, {}, StorableText(reason));
  } catch (...) {
    return false;
  }
}

bool Reservation::Withdraw(std::string_view reason) noexcept {
  try {
    // Issued is tried first, then Reserved, so a batch is withdrawn whether or not Issue had
    // already succeeded.
    return store_->ChangeStatus(id_, Status::Issued, Status::Voided, {}, reason) ||
           store_->ChangeStatus(id_, Status::Reserved, Status::Voided, {}, reason);
  } catch (...) {
    return false;
  }
}

}  // namespace corvane::ledger
