#include "ledger_texts.h"

#include "batch.h"
#include "location.h"
#include "progression.h"
#include "gbk_text.h"

namespace corvane::app {

ledger::GenerateBatch LedgerRequestOf(const GenerateRequest& request) {
  ledger::GenerateBatch batch;
  batch.start = request.start;
  batch.kind = request.mode;
  batch.step = request.step;
  batch.copies = request.copies;
  batch.count = request.quantity;
  batch.columns = request.columns;
  batch.cross_prefix = true;  // refused by CrossingWarningText, with the window's own words
  return batch;
}

namespace {

using enum TextId;

// A text put together piece by piece: table texts of one language and the
// particulars between them.
class Builder {
 public:
  explicit Builder(Language language) : language_(language) {}
  Builder& operator<<(TextId id) {
    text_ += TextOf(id, language_);
    return *this;
  }
  Builder& operator<<(std::string_view piece) {
    text_ += piece;
    return *this;
  }
  std::string str() && { return std::move(text_); }

 private:
  Language language_;
  std::string text_;
};

}  // namespace

std::optional<std::string> CrossingWarningText(const ledger::Progression& bodies, Language language) {
  const ledger::PrefixRange prefixes = ledger::PrefixesOf(bodies);
  if (prefixes.first == prefixes.last) return std::nullopt;
  Builder text(language);
  text << LedgerCrossing << "\n" << ledger::IdentifierText(bodies.kind, bodies.first) << LedgerRangeTo
       << ledger::IdentifierText(bodies.kind, ledger::LastOf(bodies)) << "\n\n" << LedgerCrossingHint;
  return std::move(text).str();
}

std::optional<std::string> SettingWarningText(std::string_view location, Language language) {
  if (!ledger::IsServerLocation(location) || !ledger::UriHasPassword(location)) return std::nullopt;
  Builder text(language);
  text << LedgerPassword << "\n" << GbkFromUtf8(ledger::MaskPassword(location)) << "\n\n" << LedgerPasswordHint;
  return std::move(text).str();
}

std::string ConflictWarningText(const ledger::Conflict& conflict, Language language) {
  const ledger::Batch& other = conflict.other;
  const SerialMode kind = other.bodies.kind;
  Builder text(language);
  text << LedgerConflict << "\n" << LedgerBatch << std::to_string(other.id)
       << (other.status == ledger::Status::Issued ? LedgerIssued : LedgerReserved);
  text << "\n" << LedgerStation << GbkFromUtf8(other.station);
  text << "\n" << LedgerOperator << GbkFromUtf8(other.operator_name);
  text << "\n" << LedgerTime << other.time_utc;
  text << "\n" << LedgerIdentifiers << ledger::IdentifierText(kind, other.bodies.first) << LedgerRangeTo
       << ledger::IdentifierText(kind, ledger::LastOf(other.bodies));
  text << "\n" << LedgerShared << ledger::IdentifierText(kind, conflict.shared);
  return std::move(text).str();
}

std::string BatchRefusedText(std::string_view reason, Language language) {
  Builder text(language);
  text << LedgerRefused << "\n" << reason;
  return std::move(text).str();
}

std::string LedgerFaultText(std::string_view reason, Language language) {
  Builder text(language);
  text << LedgerFault << "\n" << reason;
  return std::move(text).str();
}

std::string IssueFailedText(std::int64_t id, std::string_view sha256, std::string_view reason, Language language) {
  const std::string number = std::to_string(id);
  Builder text(language);
  text << LedgerIssueFailedBefore << number << LedgerIssueFailedAfter << "\n" << reason;
  text << "\n\n" << LedgerConfirmHint << number << "\n" << LedgerSha256 << sha256;
  return std::move(text).str();
}

}  // namespace corvane::app
