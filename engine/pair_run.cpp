#include "pair_run.h"

#include <bit>
#include <cstring>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace corvane {
namespace {

constexpr int kLine = 17;

// One line at p: two stores of eight bytes and one of a byte.
inline char* WriteLine(char* p, std::uint64_t head, std::uint64_t fixed, int shift, std::uint32_t tail) {
  const std::uint64_t second = fixed | std::uint64_t{tail} << shift;
  std::memcpy(p, &head, 8);
  std::memcpy(p + 8, &second, 8);
  p[16] = '\n';
  return p + kLine;
}

#if defined(__SSE2__)
// Sixteen lines are 272 bytes, seventeen blocks of 16: each block is the
// same in every group of a run but for the tails that fall into it, which
// are shifted into place: fewer stores than three a line.
constexpr int kGroupLines = 16;
constexpr int kGroupBlocks = 17;

// The part of line I's tail, at byte 17 I + 12 of the group, that falls
// into block K.
template <int I, int K>
inline __m128i TailPart(__m128i tail) {
  constexpr int at = kLine * I + 12;
  constexpr int block = at / 16;
  constexpr int offset = at % 16;
  if constexpr (K == block) {
    return _mm_slli_si128(tail, offset);
  } else if constexpr (K == block + 1 && offset > 12) {
    return _mm_srli_si128(tail, 16 - offset);
  } else {
    return _mm_setzero_si128();
  }
}

template <int K, int... I>
inline __m128i Block(const char* group, const __m128i* tails, std::integer_sequence<int, I...>) {
  __m128i block = _mm_load_si128(reinterpret_cast<const __m128i*>(group + 16 * K));
  ((block = _mm_or_si128(block, TailPart<I, K>(tails[I]))), ...);
  return block;
}

template <int... K>
inline void WriteGroup(char* p, const char* group, const std::uint32_t* tail, int step,
                       std::integer_sequence<int, K...>) {
  __m128i tails[kGroupLines];
  for (int i = 0; i < kGroupLines; ++i) tails[i] = _mm_cvtsi32_si128(static_cast<int>(tail[(i + 1) * step]));
  (_mm_storeu_si128(reinterpret_cast<__m128i*>(p + 16 * K),
                    Block<K>(group, tails, std::make_integer_sequence<int, kGroupLines>{})),
   ...);
}
#endif

}  // namespace

char* WritePairRun(char* p, const char* body, const std::uint32_t* tails, int pair, int step, std::int64_t count) {
  std::uint64_t head;
  std::memcpy(&head, body, 8);
  std::uint32_t middle;
  std::memcpy(&middle, body + 8, 4);
  constexpr bool kLittle = std::endian::native == std::endian::little;
  const std::uint64_t fixed = kLittle ? std::uint64_t{middle} : std::uint64_t{middle} << 32;
  const int shift = kLittle ? 32 : 0;
  const std::uint32_t* tail = tails + pair;
  std::int64_t j = 0;
#if defined(__SSE2__)
  if (count >= kGroupLines) {
    // The lines of a group with the tails 0 but for the CR, which each
    // tail holds too.
    alignas(16) char group[kGroupBlocks * 16];
    for (int i = 0; i < kGroupLines; ++i) WriteLine(group + kLine * i, head, fixed, shift, 0);
    for (; j + kGroupLines <= count; j += kGroupLines) {
      WriteGroup(p, group, tail, step, std::make_integer_sequence<int, kGroupBlocks>{});
      tail += kGroupLines * step;
      p += kGroupLines * kLine;
    }
  }
#endif
  for (; j < count; ++j) {
    tail += step;
    p = WriteLine(p, head, fixed, shift, *tail);
  }
  return p;
}

}  // namespace corvane
