// The common line of a list of bodies: exactly 14 decimal digits (IMEI) or
// hexadecimal digits (MEID), nothing else, then the line end. Such a line
// needs no cleaning, and its check character comes from a few word
// operations, so the completions of the window and of corvane take it in a
// tight loop and every other line the general way.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif

#include "check_char.h"
#include "serial_mode.h"

namespace corvane {

// Bytes that CompleteCommonBody() reads: the body and the two bytes behind
// it, where the caller's line end stands.
inline constexpr std::size_t kCommonLineReach = 16;

namespace common_line_detail {

// How far ahead of the line being completed its input is asked into the
// cache. A long list streams from memory (a mapped file, or a block that
// the system has just copied), and the processor's own prefetching stops at
// every page; asking for the bytes 64 lines ahead hides that wait.
inline constexpr std::uintptr_t kFetchAhead = 1024;
inline void FetchAhead(const char* line) {
#if defined(__GNUC__)
  // Counted as a number: the address may lie beyond the input, which a
  // prefetch never reads from.
  __builtin_prefetch(reinterpret_cast<const void*>(reinterpret_cast<std::uintptr_t>(line) + kFetchAhead));
#else
  (void)line;
#endif
}

inline constexpr std::uint64_t kOnes = 0x0101010101010101u;
inline constexpr std::uint64_t kHighs = 0x8080808080808080u;
inline constexpr std::uint64_t kLow6 = 0x0000FFFFFFFFFFFFu;  // bytes 8 to 13 of the line
// Bytes at even positions counted from 1 (the second, fourth ...), which
// add the digit sum of their doubled value.
inline constexpr std::uint64_t kDoubled = 0xFF00FF00FF00FF00u;

// Whether every byte of `word` is one of "0" to "9": below 80 hex, not
// below "0" (the subtraction sets the high bit) and not above "9" (the
// addition does).
constexpr bool AllDigits(std::uint64_t word) {
  return ((word | (word - kOnes * '0') | (word + kOnes * (0x80 - ':'))) & kHighs) == 0;
}

// The Luhn sum of eight decimal digit values, one a byte: the values at odd
// positions and the digit sums of the doubled values at even ones, 2v or
// 2v - 9 from v = 5 on.
constexpr std::uint64_t DecimalPairs(std::uint64_t values) {
  const std::uint64_t from_five = ((values + kOnes * 3) >> 3) & kOnes;
  const std::uint64_t doubled = 2 * values - 9 * from_five;
  return (values & ~kDoubled) + (doubled & kDoubled);
}

// The sum of the bytes of `word`, each sum below 256.
constexpr std::uint64_t ByteSum(std::uint64_t word) { return (word * kOnes) >> 56; }

// What a byte adds to a MEID's Luhn sum at an odd ([0]) and an even ([1])
// position, as the engine's table gives it, with 256 added for a byte that
// is no hexadecimal digit ("a" to "f" are).
struct HexTable {
  std::uint16_t add[2][256];
};
inline const HexTable& HexTableOf() {
  static const HexTable table = [] {
    HexTable t{};
    const LuhnTable& luhn = LuhnTableOf(SerialMode::Meid);
    for (int b = 0; b < 256; ++b) {
      const bool hex = (b >= '0' && b <= '9') || (b >= 'A' && b <= 'F') || (b >= 'a' && b <= 'f');
      for (int parity = 0; parity < 2; ++parity) {
        t.add[parity][b] = static_cast<std::uint16_t>(luhn[parity][b] + (hex ? 0 : 256));
      }
    }
    return t;
  }();
  return table;
}

// The IMEI check character of the 14 bytes at `in`, or '\0' when one of
// them is no decimal digit; reads 16 bytes. In words of eight bytes, which
// every processor has; the two bytes behind the body count as "0" in the
// test.
inline char ImeiCheckInWords(const char* in) {
  std::uint64_t first;
  std::uint64_t second;
  std::memcpy(&first, in, 8);
  std::memcpy(&second, in + 8, 8);
  if (!AllDigits(first) || !AllDigits((second & kLow6) | (kOnes * '0' & ~kLow6))) return '\0';
  const std::uint64_t sum = ByteSum(DecimalPairs(first - kOnes * '0') + (DecimalPairs(second - kOnes * '0') & kLow6));
  return CheckCharOfSum(sum, SerialMode::Imei);
}

#if defined(__SSE2__) || defined(_M_X64)
#define CORVANE_COMMON_LINE_SSE2 1
// The same with the 16 bytes in one SSE2 register, as every x86-64
// processor has: a test of the 14 bytes at once, the doubled digits' sums
// and the sum of all bytes in a few instructions.

// The check character of each IMEI sum: at most 14 × 9.
inline constexpr auto kImeiCheckOfSum = [] {
  struct Table {
    char of[128];
  } table{};
  for (int sum = 0; sum < 128; ++sum) table.of[sum] = "0987654321"[sum % 10];
  return table;
}();

// The digit values of `bytes`, and whether bytes 0 to 13 are all decimal
// digits.
inline bool ImeiValues(__m128i bytes, __m128i& values) {
  values = _mm_sub_epi8(bytes, _mm_set1_epi8('0'));
  // A byte below "0" wraps around to 246 or more: above 9 unsigned, too.
  const __m128i digit = _mm_cmpeq_epi8(_mm_min_epu8(values, _mm_set1_epi8(9)), values);
  return (_mm_movemask_epi8(digit) & 0x3FFF) == 0x3FFF;
}

// The Luhn sum of the digit values of bytes 0 to 13.
inline unsigned ImeiSum(__m128i values) {
  // Bytes 1, 3 ... 13 are doubled: 2v, less 9 from v = 5 on; bytes 14 and
  // 15 count nothing.
  const __m128i doubled = _mm_set_epi8(0, 0, -1, 0, -1, 0, -1, 0, -1, 0, -1, 0, -1, 0, -1, 0);
  const __m128i body = _mm_set_epi8(0, 0, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1);
  const __m128i from_five = _mm_and_si128(_mm_cmpgt_epi8(values, _mm_set1_epi8(4)), _mm_set1_epi8(9));
  const __m128i added = _mm_and_si128(_mm_sub_epi8(values, from_five), doubled);
  const __m128i parts = _mm_add_epi8(_mm_and_si128(values, body), added);
  const __m128i sums = _mm_sad_epu8(parts, _mm_setzero_si128());
  return static_cast<unsigned>(_mm_cvtsi128_si32(sums)) + static_cast<unsigned>(_mm_extract_epi16(sums, 4));
}

inline char ImeiCheckInVector(const char* in) {
  __m128i values;
  if (!ImeiValues(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in)), values)) return '\0';
  return kImeiCheckOfSum.of[ImeiSum(values)];
}

// Four lines at a time, where the lines come `Stride` bytes apart: 16 for
// lines that end in CR LF, 15 for those that end in LF. A line's 16 bytes
// less those that it must have ("0" for each digit, then its line end) are
// at most 9 for each digit and 0 for each byte of its line end, which one
// comparison tests; behind an LF stands the next line, which the comparison
// lets pass.
template <int Stride>
inline __m128i ImeiLineFloor() {
  return Stride == 16 ? _mm_setr_epi8('0', '0', '0', '0', '0', '0', '0', '0', '0', '0', '0', '0', '0', '0', '\r', '\n')
                      : _mm_setr_epi8('0', '0', '0', '0', '0', '0', '0', '0', '0', '0', '0', '0', '0', '0', '\n', 0);
}
template <int Stride>
inline __m128i ImeiLineCeiling() {
  return Stride == 16 ? _mm_setr_epi8(9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 0, 0)
                      : _mm_setr_epi8(9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 0, -1);
}

// The Luhn parts of a line's digit values, one a byte, for _mm_sad_epu8 to
// add: v at odd positions, 2v less 9 from v = 5 on at even ones, 0 behind
// the body.
template <int Stride>
inline __m128i ImeiParts(__m128i values) {
  const __m128i doubled = _mm_setr_epi8(0, -1, 0, -1, 0, -1, 0, -1, 0, -1, 0, -1, 0, -1, 0, 0);
  const __m128i nines = _mm_and_si128(doubled, _mm_set1_epi8(9));
  // Behind an LF the next line's first byte stands, which counts nothing.
  if (Stride == 15) values = _mm_and_si128(values, _mm_setr_epi8(-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 0, 0));
  const __m128i over_four = _mm_and_si128(_mm_cmpgt_epi8(values, _mm_set1_epi8(4)), nines);
  return _mm_sub_epi8(_mm_add_epi8(values, _mm_and_si128(values, doubled)), over_four);
}

// The Luhn sums of two lines' parts, in the low 32 bits of each 64-bit half.
inline __m128i ImeiSumsOfTwo(__m128i first, __m128i second) {
  const __m128i a = _mm_sad_epu8(first, _mm_setzero_si128());
  const __m128i b = _mm_sad_epu8(second, _mm_setzero_si128());
  return _mm_add_epi64(_mm_unpacklo_epi64(a, b), _mm_unpackhi_epi64(a, b));
}

// Completes the lines from `q` on four at a time, while four lines `Stride`
// bytes apart are all common; LF or CR LF behind each, by `Lf`. Writes up
// to 18 bytes a line (the last one beyond the line is overwritten next).
template <int Stride, bool Lf>
std::uint64_t ImeiFours(const char*& in, const char* end, char*& out) {
  const char* q = in;
  char* w = out;
  std::uint64_t lines = 0;
  const __m128i floor = ImeiLineFloor<Stride>();
  const __m128i ceiling = ImeiLineCeiling<Stride>();
  while (end - q >= 3 * Stride + static_cast<std::ptrdiff_t>(kCommonLineReach)) {
    FetchAhead(q);
    const __m128i b0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
    const __m128i b1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q + Stride));
    const __m128i b2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q + 2 * Stride));
    const __m128i b3 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q + 3 * Stride));
    const __m128i v0 = _mm_sub_epi8(b0, floor);
    const __m128i v1 = _mm_sub_epi8(b1, floor);
    const __m128i v2 = _mm_sub_epi8(b2, floor);
    const __m128i v3 = _mm_sub_epi8(b3, floor);
    // A byte below its floor wraps around to above its ceiling.
    const __m128i fit = _mm_and_si128(
        _mm_and_si128(_mm_cmpeq_epi8(_mm_min_epu8(v0, ceiling), v0), _mm_cmpeq_epi8(_mm_min_epu8(v1, ceiling), v1)),
        _mm_and_si128(_mm_cmpeq_epi8(_mm_min_epu8(v2, ceiling), v2), _mm_cmpeq_epi8(_mm_min_epu8(v3, ceiling), v3)));
    if (_mm_movemask_epi8(fit) != 0xFFFF) break;
    // The four sums, one in each 32-bit lane, each below 128.
    const __m128i sums = _mm_packs_epi32(ImeiSumsOfTwo(ImeiParts<Stride>(v0), ImeiParts<Stride>(v1)),
                                         ImeiSumsOfTwo(ImeiParts<Stride>(v2), ImeiParts<Stride>(v3)));
    // r = sum mod 10 (sum × 6554 / 65536 is sum / 10 below 1600); the
    // check digit is 10 - r, or 0 for r = 0.
    const __m128i tens = _mm_mulhi_epu16(sums, _mm_set1_epi32(6554));
    const __m128i up = _mm_sub_epi16(_mm_add_epi16(_mm_mullo_epi16(tens, _mm_set1_epi32(10)), _mm_set1_epi32(10)), sums);
    const __m128i digits = _mm_sub_epi16(up, _mm_and_si128(_mm_cmpeq_epi16(up, _mm_set1_epi32(10)), _mm_set1_epi32(10)));
    // Each lane: the check character and the line end, as bytes in order.
    const __m128i ends = _mm_add_epi32(digits, _mm_set1_epi32(Lf ? ('\n' << 8 | '0') : ('\n' << 16 | '\r' << 8 | '0')));
    const auto low = static_cast<std::uint64_t>(_mm_cvtsi128_si64(ends));
    const auto high = static_cast<std::uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(ends, ends)));
    const std::uint32_t tails[4] = {static_cast<std::uint32_t>(low), static_cast<std::uint32_t>(low >> 32),
                                    static_cast<std::uint32_t>(high), static_cast<std::uint32_t>(high >> 32)};
    const __m128i lines_bytes[4] = {b0, b1, b2, b3};
    constexpr std::ptrdiff_t kOut = Lf ? 16 : 17;
    for (int i = 0; i < 4; ++i) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(w + i * kOut), lines_bytes[i]);
      std::memcpy(w + i * kOut + 14, &tails[i], 4);
    }
    w += 4 * kOut;
    q += 4 * Stride;
    lines += 4;
  }
  in = q;
  out = w;
  return lines;
}

// CompleteCommonLines() for IMEI, a loop of its own for each line end:
// four lines at a time while they end alike, one at a time where the line
// end changes or the lines are too few.
template <bool Lf>
std::uint64_t ImeiLinesInVector(const char*& in, const char* end, char*& out) {
  const char* q = in;
  char* w = out;
  std::uint64_t lines = 0;
  std::ptrdiff_t taken = 16;
  for (;;) {
    lines += taken == 16 ? ImeiFours<16, Lf>(q, end, w) : ImeiFours<15, Lf>(q, end, w);
    if (end - q < static_cast<std::ptrdiff_t>(kCommonLineReach)) break;
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
    __m128i values;
    if (!ImeiValues(bytes, values)) break;
    // Bytes 14 and 15 as one number, on a processor that stores the low
    // byte first.
    const auto ending = static_cast<unsigned>(_mm_extract_epi16(bytes, 7));
    if (ending == ('\n' << 8 | '\r')) {
      taken = 16;
    } else if ((ending & 0xFF) == '\n') {
      taken = 15;
    } else {
      break;
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(w), bytes);
    w[14] = kImeiCheckOfSum.of[ImeiSum(values)];
    w[15] = Lf ? '\n' : '\r';
    w[16] = '\n';  // overwritten by the next line after an LF
    w += Lf ? 16 : 17;
    q += taken;
    ++lines;
  }
  in = q;
  out = w;
  return lines;
}
#endif

#ifdef CORVANE_COMMON_LINE_SSE2
// The MEID check character of the 14 bytes at `in`, or '\0' when one of
// them is no hexadecimal digit; reads 16 bytes. A byte's value is b - "0"
// for a decimal digit and (b | 20 hex) - "a" + 10 for a letter "A" to "F"
// or "a" to "f"; a doubled value of 8 or more adds 2v - 15.
inline char MeidCheckInVector(const char* in) {
  const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
  const __m128i decimal = _mm_sub_epi8(bytes, _mm_set1_epi8('0'));
  const __m128i letter = _mm_sub_epi8(_mm_or_si128(bytes, _mm_set1_epi8(0x20)), _mm_set1_epi8('a'));
  const __m128i is_decimal = _mm_cmpeq_epi8(_mm_min_epu8(decimal, _mm_set1_epi8(9)), decimal);
  const __m128i is_letter = _mm_cmpeq_epi8(_mm_min_epu8(letter, _mm_set1_epi8(5)), letter);
  if ((_mm_movemask_epi8(_mm_or_si128(is_decimal, is_letter)) & 0x3FFF) != 0x3FFF) return '\0';
  const __m128i body = _mm_setr_epi8(-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 0, 0);
  const __m128i doubled = _mm_setr_epi8(0, -1, 0, -1, 0, -1, 0, -1, 0, -1, 0, -1, 0, -1, 0, 0);
  const __m128i values = _mm_and_si128(
      body, _mm_or_si128(_mm_and_si128(decimal, is_decimal),
                         _mm_and_si128(_mm_add_epi8(letter, _mm_set1_epi8(10)), is_letter)));
  const __m128i from_eight = _mm_and_si128(_mm_cmpgt_epi8(values, _mm_set1_epi8(7)), _mm_set1_epi8(15));
  const __m128i parts = _mm_add_epi8(values, _mm_and_si128(_mm_sub_epi8(values, from_eight), doubled));
  const __m128i sums = _mm_sad_epu8(parts, _mm_setzero_si128());
  const auto sum = static_cast<unsigned>(_mm_cvtsi128_si32(sums)) + static_cast<unsigned>(_mm_extract_epi16(sums, 4));
  return CheckCharOfSum(sum, SerialMode::Meid);
}
#endif

// The same from the engine's table, a byte at a time.
inline char MeidCheckInTable(const char* in) {
  const auto& add = HexTableOf().add;
  const auto* b = reinterpret_cast<const unsigned char*>(in);
  std::uint32_t sum = 0;
  for (int i = 0; i < 14; i += 2) sum += add[0][b[i]] + add[1][b[i + 1]];
  return sum >= 256 ? '\0' : CheckCharOfSum(sum, SerialMode::Meid);
}

inline char ImeiCheck(const char* in) {
#ifdef CORVANE_COMMON_LINE_SSE2
  return ImeiCheckInVector(in);
#else
  return ImeiCheckInWords(in);
#endif
}

inline char MeidCheck(const char* in) {
#ifdef CORVANE_COMMON_LINE_SSE2
  return MeidCheckInVector(in);
#else
  return MeidCheckInTable(in);
#endif
}

}  // namespace common_line_detail

// When the 14 bytes at `in` are a body of the mode's alphabet ("a" to "f"
// count as hexadecimal digits), writes that body and its check character,
// 15 bytes, to `out` and returns true; otherwise writes nothing and returns
// false. Reads kCommonLineReach bytes at `in`.
//
//   "35145805000001\r\n" Imei -> "351458050000012"
//   "a0000000002329\r\n" Meid -> "a00000000023299"
inline bool CompleteCommonBody(const char* in, SerialMode mode, char* out) {
  namespace d = common_line_detail;
  const char check = mode == SerialMode::Imei ? d::ImeiCheck(in) : d::MeidCheck(in);
  if (check == '\0') return false;
  std::memcpy(out, in, 16);  // bytes 14 and 15 are overwritten next
  out[14] = check;
  return true;
}

namespace common_line_detail {

// CompleteCommonLines() in words of eight bytes, as every processor has.
inline std::uint64_t CommonLinesInWords(const char*& in, const char* end, SerialMode mode, bool lf, char*& out) {
  // Kept in locals: the bytes written could otherwise alias the caller's
  // pointers and force them through memory on every line.
  const char* q = in;
  char* w = out;
  std::uint64_t lines = 0;
  const char last = lf ? '\n' : '\r';
  const std::ptrdiff_t advance = lf ? 16 : 17;
  while (end - q >= static_cast<std::ptrdiff_t>(kCommonLineReach)) {
    FetchAhead(q);
    std::ptrdiff_t taken;
    if (q[14] == '\r' && q[15] == '\n') {
      taken = 16;
    } else if (q[14] == '\n') {
      taken = 15;
    } else {
      break;
    }
    if (mode == SerialMode::Imei) {
      const char check = ImeiCheckInWords(q);
      if (check == '\0') break;
      std::memcpy(w, q, 16);
      w[14] = check;
    } else if (!CompleteCommonBody(q, mode, w)) {
      break;
    }
    w[15] = last;
    w[16] = '\n';  // overwritten by the next line after an LF
    w += advance;
    q += taken;
    ++lines;
  }
  in = q;
  out = w;
  return lines;
}

}  // namespace common_line_detail

// Completes the common lines from `in` on, while they come: each body with
// its check character, then CR LF, or LF when `lf` is set, to `out`, which
// has room for 17 bytes a line and one more. Stops at the first line of
// another kind, or where fewer than kCommonLineReach bytes are left, and
// returns the number of lines completed; `in` and `out` move past them.
//
//   "35145805000001\r\n35145805000002\nx" -> "351458050000012\r\n351458050000020\r\n", 2
inline std::uint64_t CompleteCommonLines(const char*& in, const char* end, SerialMode mode, bool lf, char*& out) {
#ifdef CORVANE_COMMON_LINE_SSE2
  if (mode == SerialMode::Imei) {
    return lf ? common_line_detail::ImeiLinesInVector<true>(in, end, out)
              : common_line_detail::ImeiLinesInVector<false>(in, end, out);
  }
#endif
  return common_line_detail::CommonLinesInWords(in, end, mode, lf, out);
}

// The same for lines that all end in CR LF, written with CR LF, as the
// window splits its lists: the lines that the processor can take several
// at a time (IMEI on x86-64), none otherwise; the caller takes the rest one
// by one with CompleteCommonBody(). `out` has room for 17 bytes a line and
// one more.
inline std::uint64_t CompleteCommonCrLfLines(const char*& in, const char* end, SerialMode mode, char*& out) {
#ifdef CORVANE_COMMON_LINE_SSE2
  if (mode == SerialMode::Imei) return common_line_detail::ImeiFours<16, false>(in, end, out);
#else
  (void)in, (void)end, (void)out;
#endif
  (void)mode;
  return 0;
}

}  // namespace corvane
