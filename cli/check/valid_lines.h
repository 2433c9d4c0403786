// The common line of a list to check: a valid identifier of exactly 15
// characters, nothing else, then LF or CR LF. For IMEI that is 15 decimal
// digits whose Luhn sum is a multiple of 10; for MEID 14 hexadecimal
// digits of either case and their check character. Such a line needs no
// cleaning and makes no report, so `corvane check` passes over it in a
// tight loop (four lines at a time where the processor has SSE2) and sends
// every other line to the general reader, which finds and reports its
// fault. A line that the loop does not take is never wrongly passed: the
// general reader judges it as it judges every line.
#pragma once

#include <cstddef>
#include <cstdint>

#include "characters.h"
#include "common_line.h"
#include "serial_mode.h"

namespace corvane::cli {

// Bytes that the loop may read from the start of a line: the identifier,
// CR and LF.
inline constexpr std::size_t kValidLineReach = 17;

namespace valid_lines_detail {

// The length of the common line at `in` with its line end (16 or 17), or 0
// when it is no valid common line. Reads kValidLineReach bytes.
inline std::ptrdiff_t ValidLine(const char* in, SerialMode mode) {
  std::ptrdiff_t taken;
  if (in[15] == '\n') {
    taken = 16;
  } else if (in[15] == '\r' && in[16] == '\n') {
    taken = 17;
  } else {
    return 0;
  }
  namespace d = common_line_detail;
  // The check character of the first 14 bytes, '\0' when one is no digit
  // of the mode's alphabet; MEID letters count in either case.
  const char expected = mode == SerialMode::Imei ? d::ImeiCheck(in) : d::MeidCheck(in);
  const char found = mode == SerialMode::Imei ? in[14] : UpperCaseLetter(in[14]);
  return expected != '\0' && found == expected ? taken : 0;
}

#ifdef CORVANE_COMMON_LINE_SSE2
// Four IMEI lines `Stride` bytes apart (17 for CR LF, 16 for LF) while all
// four are valid: each line's 16 bytes less those it must have ("0" for
// each digit, then CR or LF) are at most 9 for each digit and 0 for the
// line end, one comparison for the body, the check digit and the line end;
// the LF behind a CR is tested byte by byte. Each line's Luhn sum over its
// 15 digits, the check digit at an odd position, is then a multiple of 10.
template <int Stride>
std::uint64_t ImeiFours(const char*& in, const char* end) {
  const char* q = in;
  std::uint64_t lines = 0;
  const char last = Stride == 17 ? '\r' : '\n';
  const __m128i floor =
      _mm_setr_epi8('0', '0', '0', '0', '0', '0', '0', '0', '0', '0', '0', '0', '0', '0', '0', last);
  const __m128i ceiling = _mm_setr_epi8(9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 0);
  // Positions 2, 4 ... 14 counted from 1 are doubled: 2v, less 9 from v = 5
  // on. A line end's value is 0 and adds nothing.
  const __m128i doubled = _mm_setr_epi8(0, -1, 0, -1, 0, -1, 0, -1, 0, -1, 0, -1, 0, -1, 0, 0);
  const __m128i nines = _mm_and_si128(doubled, _mm_set1_epi8(9));
  const auto parts = [&](__m128i values) {
    const __m128i over_four = _mm_and_si128(_mm_cmpgt_epi8(values, _mm_set1_epi8(4)), nines);
    return _mm_sub_epi8(_mm_add_epi8(values, _mm_and_si128(values, doubled)), over_four);
  };
  while (end - q >= 4 * Stride) {
    common_line_detail::FetchAhead(q);
    if (Stride == 17 && (q[16] != '\n' || q[33] != '\n' || q[50] != '\n' || q[67] != '\n')) break;
    const __m128i v0 = _mm_sub_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(q)), floor);
    const __m128i v1 = _mm_sub_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(q + Stride)), floor);
    const __m128i v2 = _mm_sub_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(q + 2 * Stride)), floor);
    const __m128i v3 = _mm_sub_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(q + 3 * Stride)), floor);
    // A byte below its floor wraps around to above its ceiling.
    const __m128i fit = _mm_and_si128(
        _mm_and_si128(_mm_cmpeq_epi8(_mm_min_epu8(v0, ceiling), v0), _mm_cmpeq_epi8(_mm_min_epu8(v1, ceiling), v1)),
        _mm_and_si128(_mm_cmpeq_epi8(_mm_min_epu8(v2, ceiling), v2), _mm_cmpeq_epi8(_mm_min_epu8(v3, ceiling), v3)));
    if (_mm_movemask_epi8(fit) != 0xFFFF) break;
    // The four sums, one in each 32-bit lane, each below 256; r = sum mod
    // 10 (sum × 6554 / 65536 is sum / 10 below 1600).
    const __m128i sums = _mm_packs_epi32(common_line_detail::ImeiSumsOfTwo(parts(v0), parts(v1)),
                                         common_line_detail::ImeiSumsOfTwo(parts(v2), parts(v3)));
    const __m128i tens = _mm_mulhi_epu16(sums, _mm_set1_epi32(6554));
    const __m128i rest = _mm_sub_epi16(sums, _mm_mullo_epi16(tens, _mm_set1_epi32(10)));
    if (_mm_movemask_epi8(_mm_cmpeq_epi16(rest, _mm_setzero_si128())) != 0xFFFF) break;
    q += 4 * Stride;
    lines += 4;
  }
  in = q;
  return lines;
}
#endif

}  // namespace valid_lines_detail

// Passes over the valid common lines from `in` on, while they come, and
// calls on_line(line) with the start of each, in order; stops at the first
// line of another kind, or where fewer than kValidLineReach bytes are left
// (the line there may be common: the caller reads it the general way).
// Returns the number of lines passed; `in` moves past them.
//
//   "351458050000012\r\n351458050000020\n351458050000013\n" Imei -> 2 lines
template <typename OnLine>
std::uint64_t PassValidLines(const char*& in, const char* end, SerialMode mode, OnLine&& on_line) {
  const char* q = in;
  std::uint64_t lines = 0;
  while (end - q >= static_cast<std::ptrdiff_t>(kValidLineReach)) {
#ifdef CORVANE_COMMON_LINE_SSE2
    if (mode == SerialMode::Imei) {
      const char* const from = q;
      const std::uint64_t fours = q[15] == '\n' ? valid_lines_detail::ImeiFours<16>(q, end)
                                                : valid_lines_detail::ImeiFours<17>(q, end);
      if (fours != 0) {
        const std::ptrdiff_t stride = (q - from) / static_cast<std::ptrdiff_t>(fours);
        for (const char* line = from; line != q; line += stride) on_line(line);
        lines += fours;
        if (end - q < static_cast<std::ptrdiff_t>(kValidLineReach)) break;
      }
    }
#endif
    const std::ptrdiff_t taken = valid_lines_detail::ValidLine(q, mode);
    if (taken == 0) break;
    on_line(q);
    q += taken;
    ++lines;
  }
  in = q;
  return lines;
}

}  // namespace corvane::cli
