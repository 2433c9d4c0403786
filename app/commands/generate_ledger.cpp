#include "generate_ledger.h"

#include <exception>

#include "corvane_version.h"
#include "gbk_text.h"
#include "shown_text.h"
#include "ledger_setting_files.h"
#include "ledger_texts.h"
#include "reservation.h"
#include "sha256.h"
#include "station_names.h"
#include "text_encoding.h"

namespace corvane::app {

struct GenerateLedger::State {
  std::unique_ptr<ledger::Reservation> reservation;
  Sha256 digest;
  std::string digest_failure;  // why the digest could not be taken, if it could not
};

GenerateLedger::GenerateLedger() = default;
GenerateLedger::~GenerateLedger() = default;

std::optional<std::string> GenerateLedger::Begin(const GenerateRequest& request, const std::wstring& path) {
  const std::optional<std::string> location = ReadLedgerSetting();
  if (!location) return std::nullopt;
  const Language language = CurrentLanguage();
  if (std::optional<std::string> warning = SettingWarningText(*location, language)) return warning;
  // The ledger's texts are UTF-8, as the setting is; the window's are GBK. The station is the
  // computer's name, the operator the Windows user's.
  const ledger::BatchOrigin origin{HostName(), LoginName(), CORVANE_VERSION_TEXT, Utf8FromWide(path)};
  ledger::RequestedBatch requested = ledger::BatchOf(LedgerRequestOf(request), origin);
  if (!requested.refusal.empty()) return BatchRefusedText(requested.refusal, language);
  if (requested.batch) {
    if (std::optional<std::string> crossing = CrossingWarningText(requested.batch->bodies, language)) {
      return crossing;
    }
  }
  try {
    std::unique_ptr<ledger::Store> store = ledger::OpenStore(*location);
    // A request that writes no identifier takes nothing from the ledger.
    if (!requested.batch) return std::nullopt;
    // The digest first: nothing that can fail comes between the reservation and its keeping.
    auto state = std::make_unique<State>();
    ledger::Reservation::Begun begun = ledger::Reservation::Reserve(std::move(store), std::move(*requested.batch));
    if (begun.conflict) return ConflictWarningText(*begun.conflict, language);
    state->reservation = std::move(begun.reservation);
    state_ = std::move(state);
  } catch (const std::exception& error) {
    return LedgerFaultText(GbkFromUtf8(error.what()), language);
  }
  return std::nullopt;
}

void GenerateLedger::Written(std::string_view bytes) {
  if (!state_ || !state_->digest_failure.empty()) return;
  try {
    state_->digest.Update(bytes);
  } catch (const std::exception& error) {
    state_->digest_failure = error.what();
  }
}

std::optional<std::string> GenerateLedger::Issued() {
  if (!state_) return std::nullopt;
  if (!state_->digest_failure.empty()) {
    return IssueFailedText(state_->reservation->id(), "", GbkFromUtf8(state_->digest_failure), CurrentLanguage());
  }
  std::string sha256;
  try {
    sha256 = HexOf(state_->digest.Finish());
    state_->reservation->Issue(sha256);
  } catch (const std::exception& error) {
    return IssueFailedText(state_->reservation->id(), sha256, GbkFromUtf8(error.what()), CurrentLanguage());
  }
  return std::nullopt;
}

void GenerateLedger::Failed(std::string_view why) {
  if (state_) state_->reservation->Void("the window's output could not be written: " + std::string(why));
}

}  // namespace corvane::app
