#include "progression.h"

#include <algorithm>
#include <numeric>

#include "wide_arithmetic.h"

namespace corvane::ledger {
namespace {

// A progression in ascending order: low, low + step, ..., high, with a
// step of at least 1.
struct Ascending {
  std::int64_t low;
  std::int64_t high;
  std::uint64_t step;
};

// b - a for a <= b; exact, as the difference of two 64-bit signed numbers
// always fits in 64 unsigned bits.
std::uint64_t Distance(std::int64_t a, std::int64_t b) {
  return static_cast<std::uint64_t>(b) - static_cast<std::uint64_t>(a);
}

std::int64_t Plus(std::int64_t a, std::uint64_t offset) {
  return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) + offset);
}

// A single body (step 0 or count 1) is a run of any step: step 1 here.
Ascending Ascend(const Progression& p) {
  const std::int64_t last = LastOf(p);
  const std::uint64_t magnitude =
      p.step < 0 ? 0 - static_cast<std::uint64_t>(p.step) : static_cast<std::uint64_t>(p.step);
  return {std::min(p.first, last), std::max(p.first, last), std::max<std::uint64_t>(magnitude, 1)};
}

// The inverse of a modulo m, for a and m coprime and m >= 2. The extended
// Euclidean algorithm on magnitudes: the coefficients of a alternate in
// sign, so only their sizes are kept, and the sign of the last one follows
// from the number of steps. The loop ends whatever a and m are.
std::uint64_t InverseModulo(std::uint64_t a, std::uint64_t m) {
  std::uint64_t r0 = m, r1 = a % m;
  std::uint64_t u0 = 0, u1 = 1;
  bool positive = true;
  while (r1 > 1) {
    const std::uint64_t q = r0 / r1;
    const std::uint64_t r2 = r0 - q * r1;
    r0 = r1;
    r1 = r2;
    const std::uint64_t u2 = u0 + q * u1;
    u0 = u1;
    u1 = u2;
    positive = !positive;
  }
  return positive ? u1 : m - u1;
}

// The smallest body that two progressions share, by the Chinese remainder
// theorem, for a.low <= b.low <= min(a.high, b.high): the body is
// b.low + b.step × j for the smallest j >= 0 with
// b.step × j ≡ a.low - b.low (mod a.step).
std::optional<std::int64_t> FirstSharedAbove(const Ascending& a, const Ascending& b) {
  const std::uint64_t s = a.step, t = b.step;
  const std::uint64_t g = std::gcd(s, t);
  const std::uint64_t distance = Distance(a.low, b.low);
  if (distance % g != 0) return std::nullopt;

  // j ≡ -(distance / g) × (t / g)^-1 (mod s / g); the shared bodies repeat
  // every lcm(s, t) = t × (s / g), so b.step × j is below the lcm.
  const std::uint64_t m = s / g;
  const std::uint64_t residue = (m - distance / g % m) % m;
  const std::uint64_t j = m == 1 ? 0 : MultiplyModulo(residue, InverseModulo(t / g, m), m);
  const Wide offset = MultiplyWide(t, j);
  // b.low is the lower end of the common part of the hulls; the upper end
  // is at or above it.
  const std::int64_t high = std::min(a.high, b.high);
  if (Wide::Of(Distance(b.low, high)) < offset) return std::nullopt;
  return Plus(b.low, offset.low);
}

}  // namespace

std::int64_t LastOf(const Progression& p) {
  const std::int64_t steps = std::max<std::int64_t>(p.count, 1) - 1;
  // In unsigned arithmetic, which wraps instead of overflowing; the result
  // is exact whenever the last body fits in 64 bits.
  const std::uint64_t span = static_cast<std::uint64_t>(steps) * static_cast<std::uint64_t>(p.step);
  return Plus(p.first, span);
}

Hull HullOf(const Progression& p) {
  const std::int64_t last = LastOf(p);
  return {std::min(p.first, last), std::max(p.first, last)};
}

std::optional<std::int64_t> FirstShared(const Progression& a, const Progression& b) {
  if (a.kind != b.kind) return std::nullopt;
  const Ascending x = Ascend(a), y = Ascend(b);
  if (std::max(x.low, y.low) > std::min(x.high, y.high)) return std::nullopt;
  return x.low <= y.low ? FirstSharedAbove(x, y) : FirstSharedAbove(y, x);
}

}  // namespace corvane::ledger
