#include "identifier_space.h"

#include <algorithm>

#include "characters.h"

namespace corvane::ledger {
namespace {

constexpr std::int64_t kImeiSpace = 100'000'000'000'000;            // 10^14
constexpr std::int64_t kMeidSpace = std::int64_t{1} << 56;          // 16^14
constexpr std::int64_t kImeiPerPrefix = 1'000'000;                  // 10^6
constexpr std::int64_t kMeidPerPrefix = std::int64_t{1} << 24;      // 16^6

// The value of a character in the kind's radix, or nothing.
std::optional<int> DigitValue(SerialMode kind, char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (kind == SerialMode::Meid) {
    const char upper = UpperCaseLetter(c);
    if (upper >= 'A' && upper <= 'F') return upper - 'A' + 10;
  }
  return std::nullopt;
}

std::optional<std::int64_t> ValueOf(SerialMode kind, std::string_view text, std::size_t length) {
  if (text.size() != length) return std::nullopt;
  std::int64_t value = 0;
  for (const char c : text) {
    const std::optional<int> digit = DigitValue(kind, c);
    if (!digit) return std::nullopt;
    value = value * RadixOf(kind) + *digit;
  }
  return value;
}

// The digits of a value that is not negative, without leading zeros ("0"
// for zero), in upper case.
std::string DigitsOf(SerialMode kind, std::int64_t value) {
  const int radix = RadixOf(kind);
  std::string digits = value >= radix ? DigitsOf(kind, value / radix) : std::string();
  digits += AlphabetOf(kind)[static_cast<std::size_t>(value % radix)];
  return digits;
}

// For a value of at most `length` digits.
std::string Padded(SerialMode kind, std::int64_t value, std::size_t length) {
  const std::string digits = DigitsOf(kind, value);
  return std::string(length - digits.size(), '0') + digits;
}

std::string_view PrefixName(SerialMode kind) { return kind == SerialMode::Imei ? "TAC" : "manufacturer code"; }

// Why a start body is not one of the kind, or empty when it is.
std::string StartProblem(SerialMode kind, std::string_view start) {
  const std::string_view digits = kind == SerialMode::Imei ? "digits" : "hexadecimal digits";
  const std::string_view name = kind == SerialMode::Imei ? "an IMEI" : "a MEID";
  const std::string quoted = "the start body '" + std::string(start) + "'";
  if (start.size() != kBodyLength) {
    return quoted + " has " + std::to_string(start.size()) + " characters; " + std::string(name) + " body has 14 " +
           std::string(digits);
  }
  for (std::size_t i = 0; i < start.size(); i += CharacterWidthAt(start, i)) {
    if (!DigitValue(kind, start[i])) {
      const std::string character(start.substr(i, CharacterWidthAt(start, i)));
      return quoted + " holds '" + character + "'; " + std::string(name) + " body has 14 " + std::string(digits);
    }
  }
  return {};
}

// ceil(a / b) for a >= 0 and b > 0.
std::int64_t CeilDivide(std::int64_t a, std::int64_t b) { return a / b + (a % b != 0 ? 1 : 0); }

// The first body outside the kind's space that a run of bodies writes: its
// index in the run and the text generate would write for it.
struct Outside {
  std::int64_t index;
  std::string text;
  std::string why;
};

// generate advances a body by adding the step and writing the sum back:
// - an IMEI body keeps its 14 digits while the sum is below 10^14, and
//   then grows to 15;
// - a MEID body keeps its leading zeros and drops the digits in front of
//   the last 14, so it wraps past FFFFFFFFFFFFFF; going down it keeps
//   the zeros too, and is shortened when the sum has fewer digits;
// - below zero, the body is "-1".
Outside FirstOutside(SerialMode kind, std::int64_t first, std::int64_t step) {
  const std::int64_t space = SpaceSize(kind);
  if (step > 0) {
    const std::int64_t index = CeilDivide(space - first, step);
    const std::int64_t body = first + index * step;
    if (kind == SerialMode::Imei) {
      return {index, DigitsOf(kind, body), "grows past 99999999999999, the last IMEI body"};
    }
    return {index, BodyText(kind, body - space), "wraps past FFFFFFFFFFFFFF, the last MEID body"};
  }
  const std::int64_t down = -step;
  const Outside below_zero{first / down + 1, "-1", "runs below 00000000000000"};
  if (kind == SerialMode::Imei) return below_zero;
  const std::size_t length = DigitsOf(kind, first).size();
  if (length < 2) return below_zero;
  // The lowest value with as many digits as the first body.
  std::int64_t lowest = 1;
  for (std::size_t i = 1; i < length; ++i) lowest *= 16;
  const std::int64_t index = (first - lowest) / down + 1;
  const std::int64_t body = first - index * down;
  if (body < 0) return {index, "-1", below_zero.why};
  std::string text = std::string(kBodyLength - length, '0') + DigitsOf(kind, body);
  std::string why = "shortens the MEID body to " + std::to_string(text.size()) + " characters";
  return {index, std::move(text), std::move(why)};
}

}  // namespace

std::int64_t SpaceSize(SerialMode kind) { return kind == SerialMode::Imei ? kImeiSpace : kMeidSpace; }

std::int64_t BodiesPerPrefix(SerialMode kind) { return kind == SerialMode::Imei ? kImeiPerPrefix : kMeidPerPrefix; }

std::optional<std::int64_t> BodyValue(SerialMode kind, std::string_view body) {
  return ValueOf(kind, body, kBodyLength);
}

std::string BodyText(SerialMode kind, std::int64_t value) { return Padded(kind, value, kBodyLength); }

std::int64_t PrefixOf(SerialMode kind, std::int64_t body) { return body / BodiesPerPrefix(kind); }

std::optional<std::int64_t> PrefixValue(SerialMode kind, std::string_view prefix) {
  return ValueOf(kind, prefix, kPrefixLength);
}

std::string PrefixText(SerialMode kind, std::int64_t prefix) { return Padded(kind, prefix, kPrefixLength); }

PrefixRange PrefixesOf(const Progression& bodies) {
  const Hull hull = HullOf(bodies);
  return {PrefixOf(bodies.kind, hull.low), PrefixOf(bodies.kind, hull.high)};
}

std::string PrefixCrossing(const Progression& bodies) {
  const SerialMode kind = bodies.kind;
  const std::int64_t prefix = PrefixOf(kind, bodies.first);
  if (PrefixOf(kind, LastOf(bodies)) == prefix) return {};
  // Bodies run one way, so the last one tells; the first body under another
  // prefix is the first past the end of this one.
  const std::int64_t per = BodiesPerPrefix(kind);
  std::int64_t next;
  if (bodies.step > 0) {
    next = bodies.first + CeilDivide((prefix + 1) * per - bodies.first, bodies.step) * bodies.step;
  } else {
    next = bodies.first + ((bodies.first - prefix * per) / -bodies.step + 1) * bodies.step;
  }
  const std::string name(PrefixName(kind));
  return "the batch runs from " + name + " " + PrefixText(kind, prefix) + " into " + name + " " +
         PrefixText(kind, PrefixOf(kind, next)) + " at " + BodyText(kind, next) +
         "; give --cross-prefix to allow it";
}

bool IsTestTac(SerialMode kind, std::int64_t body) {
  return kind == SerialMode::Imei && body < kImeiSpace / 100;
}

BatchBodies BodiesOf(const GenerateBatch& request) {
  const SerialMode kind = request.kind;
  if (std::string problem = StartProblem(kind, request.start); !problem.empty()) return {std::nullopt, problem};
  if (request.count <= 0) return {};
  const std::int64_t first = *BodyValue(kind, request.start);
  const std::int64_t copies = std::max<std::int32_t>(request.copies, 1);
  const std::int64_t count = CeilDivide(request.count, copies);
  const std::int64_t step = request.step;
  if (count == 1 || step == 0) return {Progression{kind, first, 0, 1}, {}};

  const Outside outside = FirstOutside(kind, first, step);
  if (outside.index < count) {
    return {std::nullopt, "the batch " + outside.why + ": identifier " + std::to_string(outside.index * copies + 1) +
                              " would be " + outside.text};
  }
  const Progression bodies{kind, first, step, count};
  if (!request.cross_prefix) {
    if (std::string crossing = PrefixCrossing(bodies); !crossing.empty()) return {std::nullopt, crossing};
  }
  return {bodies, {}};
}

}  // namespace corvane::ledger
