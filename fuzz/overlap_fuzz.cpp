// FirstShared on two progressions against brute force: every body of the
// shorter one (up to 4096) looked up in the longer one (up to 2^32 bodies),
// by the definition of a progression. The answer is also held to being a
// body of both and to not depending on the order of the two.
//
// Input: byte 0 flags: bit 0 the first is a MEID, bit 1 the second is of the
// other kind, bit 2 the second starts on a body of the first (plus a nudge),
// bit 3 the shorter is passed first. The longer: first body (7 bytes,
// little-endian), step (4 bytes), count - 1 (4 bytes), cut so that every body
// lies in 0 .. 2^57. The shorter: either its first body (7 bytes) or, with
// bit 2, the index of a body of the longer (4 bytes) and a signed nudge
// (1 byte); its step (4 bytes); its count - 1 (2 bytes, below 4096).
#include <algorithm>
#include <optional>
#include <string>

#include "fuzz_input.h"
#include "progression.h"

namespace {

using corvane::SerialMode;
using corvane::fuzz::Expect;
using corvane::fuzz::ExpectEqual;
using corvane::ledger::FirstShared;
using corvane::ledger::Progression;

constexpr std::int64_t kTop = std::int64_t{1} << 57;

std::int64_t ReadBody(corvane::fuzz::FuzzInput& in) {
  std::int64_t v = 0;
  for (int shift = 0; shift < 56; shift += 8) v |= std::int64_t{in.Byte()} << shift;
  return v;
}

std::int64_t ReadUnsigned(corvane::fuzz::FuzzInput& in, int bytes) {
  std::int64_t v = 0;
  for (int shift = 0; shift < 8 * bytes; shift += 8) v |= std::int64_t{in.Byte()} << shift;
  return v;
}

// The count cut so that every body stays in 0 .. kTop.
std::int64_t Fit(std::int64_t first, std::int64_t step, std::int64_t count) {
  if (step > 0) return std::min(count, (kTop - first) / step + 1);
  if (step < 0) return std::min(count, first / -step + 1);
  return count;
}

bool Holds(const Progression& p, std::int64_t body) {
  if (p.count <= 1 || p.step == 0) return body == p.first;
  const std::int64_t from_first = body - p.first;
  if (from_first % p.step != 0) return false;
  const std::int64_t index = from_first / p.step;
  return index >= 0 && index < p.count;
}

std::string Show(const std::optional<std::int64_t>& body) { return body ? std::to_string(*body) : "none"; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  corvane::fuzz::FuzzInput in(data, size);
  const std::uint8_t flags = in.Byte();
  const SerialMode kind = (flags & 1) != 0 ? SerialMode::Meid : SerialMode::Imei;
  const SerialMode other_kind = (flags & 2) != 0 ? (kind == SerialMode::Imei ? SerialMode::Meid : SerialMode::Imei) : kind;

  Progression longer{kind, std::min(ReadBody(in), kTop), in.Int32(), 0};
  longer.count = Fit(longer.first, longer.step, ReadUnsigned(in, 4) + 1);

  Progression shorter{other_kind, 0, 0, 0};
  if ((flags & 4) != 0) {
    const std::int64_t index = static_cast<std::uint32_t>(in.Int32()) % longer.count;
    const auto nudge = static_cast<std::int8_t>(in.Byte());
    shorter.first = std::clamp<std::int64_t>(longer.first + index * longer.step + nudge, 0, kTop);
  } else {
    shorter.first = std::min(ReadBody(in), kTop);
  }
  shorter.step = in.Int32();
  shorter.count = Fit(shorter.first, shorter.step, ReadUnsigned(in, 2) % 4096 + 1);

  std::optional<std::int64_t> expected;
  if (shorter.kind == longer.kind) {
    const std::int64_t n = shorter.step == 0 ? 1 : shorter.count;
    for (std::int64_t i = 0; i < n; ++i) {
      const std::int64_t body = shorter.first + i * shorter.step;
      if (Holds(longer, body) && (!expected || body < *expected)) expected = body;
    }
  }

  const bool shorter_first = (flags & 8) != 0;
  const auto got = shorter_first ? FirstShared(shorter, longer) : FirstShared(longer, shorter);
  const auto swapped = shorter_first ? FirstShared(longer, shorter) : FirstShared(shorter, longer);
  ExpectEqual("FirstShared against brute force", Show(got), Show(expected));
  ExpectEqual("FirstShared the other way round", Show(swapped), Show(got));
  if (got) Expect("the shared body lies in both", Holds(longer, *got) && Holds(shorter, *got));
  return 0;
}
