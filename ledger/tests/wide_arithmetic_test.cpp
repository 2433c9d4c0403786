/*
 * Checks 64-bit multiplication into a 128-bit result, ordering, remainder and modular
 * multiplication, first on values worked by hand and then against the compiler's own 128-bit
 * integers where it has them. A wide number is written as high half, then low half, so Wide{1, 0}
 * is 2^64.
 */
#include "wide_arithmetic.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>

namespace corvane::ledger {
namespace {

constexpr std::uint64_t kMax = ~std::uint64_t{0};

TEST(WideTest, WorkedValues) {
  EXPECT_EQ(MultiplyWide(0, kMax), (Wide{0, 0}));
  EXPECT_EQ(MultiplyWide(3, 5), (Wide{0, 15}));
  EXPECT_EQ(MultiplyWide(std::uint64_t{1} << 32, std::uint64_t{1} << 32), (Wide{1, 0}));
  // (2^64 - 1)^2 = 2^128 - 2^65 + 1
  EXPECT_EQ(MultiplyWide(kMax, kMax), (Wide{kMax - 1, 1}));
  // (2^32 + 1)(2^32 - 1) = 2^64 - 1: every middle carry cancels
  EXPECT_EQ(MultiplyWide((std::uint64_t{1} << 32) + 1, (std::uint64_t{1} << 32) - 1), (Wide{0, kMax}));
  EXPECT_EQ(MultiplyWide(0xFFFFFFFF, 0xFFFFFFFF), (Wide{0, 0xFFFFFFFE00000001}));

  // The high halves decide first, and the low halves count only when those are equal; equal
  // numbers are not less.
  EXPECT_TRUE((Wide{0, kMax}) < (Wide{1, 0}));
  EXPECT_FALSE((Wide{1, 0}) < (Wide{0, kMax}));
  EXPECT_TRUE((Wide{1, 4}) < (Wide{1, 5}));
  EXPECT_FALSE((Wide{1, 5}) < (Wide{1, 5}));

  EXPECT_EQ(Remainder(Wide{0, 100}, 7), 2u);
  EXPECT_EQ(Remainder(Wide{1, 0}, 10), 6u);  // 2^64 = 18446744073709551616
  EXPECT_EQ(Remainder(Wide{kMax, kMax}, kMax), 0u);
  EXPECT_EQ(Remainder(Wide{kMax, kMax}, kMax - 1), 3u);  // 2^128 - 1 with 2^64 ≡ 2 (mod 2^64 - 2)
  EXPECT_EQ(Remainder(Wide{12345, 678}, 1), 0u);
  EXPECT_EQ(Remainder(Wide{1, 1}, 2), 1u);
  EXPECT_EQ(Remainder(Wide{1, 0}, 2), 0u);
  EXPECT_EQ(Remainder(Wide{3, 7}, 6), 1u);  // 3 × 2^64 + 7 with 2^64 ≡ 4 (mod 6)
  // kMax - 1 is -1 modulo kMax, and its square is 1.
  EXPECT_EQ(MultiplyModulo(kMax - 1, kMax - 1, kMax), 1u);
  // Both factors exceed the modulus here, so they need not be reduced beforehand. Their product,
  // 2^62, fits in 64 bits, which lets plain arithmetic give the expected value.
  EXPECT_EQ(MultiplyModulo(1u << 31, 1u << 31, 1000000007), (std::uint64_t{1} << 62) % 1000000007);
}

#ifdef __SIZEOF_INT128__
// Where the compiler has 128-bit integers (not on 32-bit MinGW), they are the oracle.
TEST(WideTest, AgreesWithTheCompilersIntegers) {
  __extension__ using U128 = unsigned __int128;
  const auto wide = [](U128 v) { return Wide{static_cast<std::uint64_t>(v >> 64), static_cast<std::uint64_t>(v)}; };
  // The fixed seed makes a failing draw repeat on the next run.
  std::mt19937_64 random(128);
  // Numbers of every size, from a few bits to all 64.
  const auto draw = [&] { return random() >> std::uniform_int_distribution<int>(0, 63)(random); };
  for (int i = 0; i < 100'000; ++i) {
    const std::uint64_t a = draw(), b = draw(), c = draw(), d = draw();
    // A draw can be zero, and a zero modulus would make the oracle's own % undefined.
    const std::uint64_t m = std::max<std::uint64_t>(draw(), 1);
    const U128 x = static_cast<U128>(a) * b, y = (static_cast<U128>(c) << 64) | d;
    ASSERT_EQ(MultiplyWide(a, b), wide(x)) << a << " " << b;
    ASSERT_EQ(wide(x) < wide(y), x < y);
    ASSERT_EQ(wide(y) < wide(x), y < x);
    ASSERT_EQ(Remainder(wide(y), m), static_cast<std::uint64_t>(y % m)) << c << " " << d << " " << m;
    ASSERT_EQ(MultiplyModulo(a % m, b % m, m), static_cast<std::uint64_t>(static_cast<U128>(a % m) * (b % m) % m));
  }
}
#endif

}  // namespace
}  // namespace corvane::ledger
