// A generate request's part of the ledger, as both programs take it: the
// batch that a request would write, and its life in the ledger: reserved
// before the first byte is written, then issued with the SHA-256 of the
// bytes once the output is complete, or voided when the writing fails.
// Messages for the operator are the programs' own.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "batch.h"
#include "identifier_space.h"
#include "store.h"

namespace corvane::ledger {

// Who asks for a batch, where, and what it is written to.
struct BatchOrigin {
  std::string station;
  std::string operator_name;
  std::string version;  // the program's version
  std::string output;   // the output's name
};

// The batch of a request, recorded now (UtcNow), or the identifier space's
// refusal: a body outside it, or a crossing of prefixes that the request
// does not allow. Neither when the request writes no identifier.
struct RequestedBatch {
  std::optional<Batch> batch;
  std::string refusal;
};
RequestedBatch BatchOf(const GenerateBatch& request, const BatchOrigin& origin);

// A reserved batch that another station voided (or marked) meanwhile: it
// is no longer the run's, and its output must not be used.
class NoLongerReserved : public LedgerError {
 public:
  using LedgerError::LedgerError;
};

// A batch reserved in a ledger, until it is issued or voided.
class Reservation {
 public:
  // What Reserve made of a batch: the reservation, or the recorded batch
  // that it conflicts with (and no reservation).
  struct Begun {
    std::unique_ptr<Reservation> reservation;
    std::optional<Conflict> conflict;
  };
  // Checks `batch` against `store` and records it reserved, in one
  // transaction. Throws LedgerError when the ledger cannot be used.
  static Begun Reserve(std::unique_ptr<Store> store, Batch batch);

  std::int64_t id() const { return id_; }

  // The output is complete: marks the batch issued with `sha256`. Throws
  // LedgerError when the ledger cannot be used, and NoLongerReserved,
  // saying what became of it, when the batch is no longer reserved (voided
  // meanwhile).
  void Issue(std::string_view sha256);

  // The writing failed: voids the batch with the reason, so that its
  // bodies are free again. False when the ledger could not void it; the
  // batch then stays reserved.
  bool Void(std::string_view reason) noexcept;

  // The output could not be put in place after Issue: voids the batch,
  // issued or still reserved. False when the ledger could not void it.
  bool Withdraw(std::string_view reason) noexcept;

 private:
  Reservation(std::unique_ptr<Store> store, std::int64_t id) : store_(std::move(store)), id_(id) {}
  std::unique_ptr<Store> store_;
  std::int64_t id_ = 0;
};

}  // namespace corvane::ledger
