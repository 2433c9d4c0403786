// The identifier space of the ledger: the 14-character bodies of each kind
// as integers, their prefixes (the TAC of an IMEI, the manufacturer code of
// a MEID), and the rules that a batch must keep to be recorded: every body
// it writes is a valid body of its kind, and, unless allowed, all of them
// lie under one prefix. Refusals are plain messages for the caller to print.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "progression.h"
#include "serial_mode.h"

namespace corvane::ledger {

inline constexpr std::size_t kBodyLength = 14;   // characters of a body
inline constexpr std::size_t kPrefixLength = 8;  // characters of a TAC or manufacturer code

// The number of bodies of a kind: 10^14 (IMEI) or 16^14 (MEID).
std::int64_t SpaceSize(SerialMode kind);

// The number of bodies under one prefix: 1,000,000 (IMEI) or 16,777,216 (MEID).
std::int64_t BodiesPerPrefix(SerialMode kind);

// The value of a body of exactly 14 characters of the kind's alphabet
// (decimal digits; hexadecimal digits in either case for a MEID), or
// nothing for any other text.
//
//   BodyValue(SerialMode::Imei, "35145805000001") == 35145805000001
//   BodyValue(SerialMode::Meid, "A0000000002329") == 0xA0000000002329
std::optional<std::int64_t> BodyValue(SerialMode kind, std::string_view body);

// The body of a value 0 <= value < SpaceSize(kind): 14 characters with
// leading zeros, upper-case hexadecimal for a MEID.
std::string BodyText(SerialMode kind, std::int64_t value);

// The prefix of a body: its first 8 characters, as a number.
std::int64_t PrefixOf(SerialMode kind, std::int64_t body);

// The value of a prefix of exactly 8 characters of the kind's alphabet, or nothing.
std::optional<std::int64_t> PrefixValue(SerialMode kind, std::string_view prefix);

// The 8 characters of a prefix 0 <= prefix < SpaceSize(kind) / BodiesPerPrefix(kind).
std::string PrefixText(SerialMode kind, std::int64_t prefix);

// The prefixes from the lowest body of a progression to its highest, both
// included, in ascending order: the ones a batch takes the lock of, in turn.
struct PrefixRange {
  std::int64_t first = 0;
  std::int64_t last = 0;
};
PrefixRange PrefixesOf(const Progression& bodies);

// Empty when every body lies under the prefix of the first one; otherwise
// why the batch is refused, naming the first body under another prefix.
std::string PrefixCrossing(const Progression& bodies);

// Whether an IMEI body is under a test TAC (reporting body "00": its first
// two digits are zeros). Never for a MEID.
bool IsTestTac(SerialMode kind, std::int64_t body);

// A generate request, as `corvane generate` takes it: the start body, the
// signed step by which each body follows the one before, how many times in
// a row each identifier is written (below 1 counts as 1), and the number
// of identifiers in all, copies included.
struct GenerateBatch {
  std::string_view start;
  SerialMode kind = SerialMode::Imei;
  std::int32_t step = 1;
  std::int32_t copies = 1;
  std::int32_t count = 0;
  bool cross_prefix = false;  // a batch may run from one prefix into the next
  std::int32_t columns = 1;   // identifiers to a line of the output (below 1 counts as 1)
};

// The distinct bodies of a request, or why it cannot be recorded.
struct BatchBodies {
  // The bodies, in the order written, when the request is accepted and
  // writes any: step 0 for a single body, and count 1 for step 0. Nothing
  // when it writes no identifier (a count of 0 or less).
  std::optional<Progression> bodies;
  // Empty when accepted, otherwise the reason, naming the first body that
  // the request would write outside the kind's space.
  std::string refusal;
};
BatchBodies BodiesOf(const GenerateBatch& request);

}  // namespace corvane::ledger
