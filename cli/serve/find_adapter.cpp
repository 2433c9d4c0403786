/*
 * Tries each identifier as an IMEI and then as a MEID, and stops at the first kind for which the
 * store has a holder. BodyOf turns the text into a number when length, body and check character
 * fit; LookUp asks the store who conflicts with that single number and derives the line from the
 * batch it gets.
 */
#include "find_adapter.h"

#include "check_char.h"
#include "identifier_space.h"

namespace corvane::cli::serve {
namespace {

// The body of a 15-character identifier whose check character is right.
std::optional<std::int64_t> BodyOf(std::string_view identifier, SerialMode kind) {
  if (identifier.size() != ledger::kBodyLength + 1) return std::nullopt;
  const std::string_view body = identifier.substr(0, ledger::kBodyLength);
  const std::optional<std::int64_t> value = ledger::BodyValue(kind, body);
  if (!value) return std::nullopt;
  const char check = identifier.back();
  const char expected = CheckCharOf(body, kind);
  // Clearing bit 0x20 turns 'a' into 'A', so a MEID's check character also counts in lower case.
  if (check != expected && !(kind == SerialMode::Meid && (check & ~0x20) == expected)) return std::nullopt;
  return value;
}

}  // namespace

std::vector<Found> LookUp(ledger::Store& store, const std::vector<std::string>& identifiers) {
  std::vector<Found> found;
  for (const std::string& identifier : identifiers) {
    Found one;
    one.identifier = identifier;
    one.verdict = Found::Verdict::Invalid;
    for (const SerialMode kind : {SerialMode::Imei, SerialMode::Meid}) {
      const std::optional<std::int64_t> body = BodyOf(identifier, kind);
      if (!body) continue;
      if (one.verdict == Found::Verdict::Invalid) one.verdict = Found::Verdict::Absent;
      const std::optional<ledger::Conflict> holder = store.FindConflict(ledger::Progression{kind, *body, 0, 1});
      if (!holder) continue;
      const ledger::Batch& batch = holder->other;
      const std::int64_t index = batch.bodies.step == 0 ? 0 : (*body - batch.bodies.first) / batch.bodies.step;
      one.verdict = Found::Verdict::Present;
      one.batch = batch;
      one.line = index * batch.copies + 1;
      one.column = 1;
      break;
    }
    found.push_back(std::move(one));
  }
  return found;
}

}  // namespace corvane::cli::serve
