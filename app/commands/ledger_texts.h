// The generate command's part of the ledger that is free of Win32: the
// batch of a window's request, and the texts of the warnings that the
// ledger gives (GBK bytes, in the window's language, in the style of the
// file warnings: what happened in a headline that ends with "：", then the
// particulars line by line). The ledger's own reasons are passed through as
// they are given.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "identifier_space.h"
#include "sequence_stream.h"
#include "store.h"
#include "texts.h"

namespace corvane::app {

// The batch that a request of the window writes. `request` must outlive
// the result (its start body). Prefixes are not checked here: see
// CrossingWarningText.
ledger::GenerateBatch LedgerRequestOf(const GenerateRequest& request);

// The window has no way to let a batch run from one TAC or manufacturer
// code into the next: such a batch is refused with this text, which names
// the batch's first and last identifier. Nothing for a batch under one prefix.
std::optional<std::string> CrossingWarningText(const ledger::Progression& bodies,
                                               Language language = Language::Chinese);

// Why the ledger setting (UTF-8) cannot be used as it stands, or nothing: a
// server URI with a password in it. The password is never in the text.
std::optional<std::string> SettingWarningText(std::string_view location, Language language = Language::Chinese);

// The recorded batch that the new one overlaps: its number and status,
// station, operator (the ledger's UTF-8 in GBK), time, first
// and last identifier, and one identifier that both would hold.
std::string ConflictWarningText(const ledger::Conflict& conflict, Language language = Language::Chinese);

// The identifier space refuses the batch (a body that is not a valid
// 14-character body): `reason` says which body.
std::string BatchRefusedText(std::string_view reason, Language language = Language::Chinese);

// The ledger cannot be used (unreachable, not a ledger, locked, on a
// network share): the ledger's own reason (GBK), which
// holds no password.
std::string LedgerFaultText(std::string_view reason, Language language = Language::Chinese);

// The file is complete, but the batch could not be marked issued: what to
// do once the ledger is back.
std::string IssueFailedText(std::int64_t id, std::string_view sha256, std::string_view reason,
                            Language language = Language::Chinese);

}  // namespace corvane::app
