// The web view's texts, in English and Chinese. Identifiers, names and
// numbers from the ledger are never translated.
#pragma once

#include <string_view>

#include "request_text.h"

namespace corvane::cli::serve {

enum class Text {
  Title, Overview, Batches, Batch, Find, Activity, Downloads,
  Kind, Prefix, Issued, Reserved, Voided, Free, LargestFreeRun, NextFree, Used, Warning, Full, NoBatches,
  Station, Status, From, To, Order, Descending, Filter, Any, Previous, Next, PageOf, Matching,
  Number, First, Last, Bodies, Step, Copies, Operator, Time, Version, Output, Sha256, Reason, Start, TestTac,
  History, Event, Identifiers, Identifier, NotInLedger, BadIdentifier, NotIssued, WrongCheck, Result, Line, Column,
  FindHint, Process,
  PerDay, Total, Show, Days,
  Exports, IdentifiersCsv, IdentifiersJson, BatchesCsv, BatchesJson, Dirbs, TsvDevices, Data,
  NotFound, BadRequest, NoSuchBatch, Trouble,
  kCount
};

std::string_view Say(Text text, Language language);

}  // namespace corvane::cli::serve
