// generate's part of the ledger: the batch reserved before the first byte
// is written, marked issued with the SHA-256 of the bytes once the output
// is complete and before it is put in place, or voided when the run fails.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "arguments.h"

namespace corvane::cli {

class LedgerReservation {
 public:
  // Without a ledger (no --ledger, no CORVANE_LEDGER): nothing to do, and
  // *status stays unset. Otherwise reserves the batch; on a refusal writes
  // the message and sets *status to 1. Throws LedgerError when the ledger
  // cannot be used (exit 2).
  static std::unique_ptr<LedgerReservation> Begin(const Invocation& invocation, std::optional<int>* status);
  ~LedgerReservation();

  // Feeds the bytes written, in order.
  void Written(std::string_view bytes);
  // The output is complete, not yet in place: marks the batch issued.
  // Throws LedgerError, saying why, when the batch is no longer reserved
  // (voided meanwhile): the output must then not be put in place. When the
  // ledger cannot be reached, the batch stays reserved, its bodies taken,
  // and the output may be put in place: returns what the operator must do
  // then (confirm it); empty once issued.
  std::string Issued();
  // The run failed: voids the batch, as far as the ledger can be reached.
  void Failed(std::string_view why) noexcept;
  // The output could not be put in place after Issued: voids the batch
  // again, issued or reserved, as far as the ledger can be reached.
  void NotPlaced(std::string_view why) noexcept;

 private:
  struct State;
  explicit LedgerReservation(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

}  // namespace corvane::cli
