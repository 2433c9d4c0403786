// The ledger of the generate command, when Corvane.ini sets one: the batch
// checked and reserved after the file name is chosen and before the file
// is opened, marked issued with the SHA-256 of the bytes once the file is
// complete, voided when the writing fails. Without a setting it does
// nothing at all, and the command is what it is without a ledger.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "sequence_stream.h"

namespace corvane::app {

class GenerateLedger {
 public:
  GenerateLedger();
  ~GenerateLedger();
  GenerateLedger(const GenerateLedger&) = delete;
  GenerateLedger& operator=(const GenerateLedger&) = delete;

  // Reads the setting and, when there is one, reserves the batch of
  // `request` written to `path`. Nothing, or the warning (GBK) to show when the
  // ledger refuses the batch or cannot be used: then nothing may be written.
  std::optional<std::string> Begin(const GenerateRequest& request, const std::wstring& path);

  // The bytes written to the file, in order.
  void Written(std::string_view bytes);

  // The file is complete and closed: marks the batch issued. Nothing, or
  // the warning to show when the ledger could not record it.
  std::optional<std::string> Issued();

  // The file could not be written in full: voids the batch, as far as the
  // ledger can be reached.
  void Failed(std::string_view why);  // UTF-8

 private:
  struct State;
  std::unique_ptr<State> state_;  // null without a reserved batch
};

}  // namespace corvane::app
