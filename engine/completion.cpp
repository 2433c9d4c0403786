#include "completion.h"

#include <array>
#include <cstdint>
#include <cstddef>
#include <cstring>

#include "characters.h"
#include "check_char.h"
#include "common_line.h"
#include "grow_for_writing.h"
#include "line_split.h"

namespace corvane {
namespace {

std::uint64_t LuhnSum(std::string_view text, const LuhnTable& table) {
  std::uint64_t odd = 0;
  std::uint64_t even = 0;
  std::size_t i = 0;
  for (; i + 1 < text.size(); i += 2) {
    odd += table[0][static_cast<unsigned char>(text[i])];
    even += table[1][static_cast<unsigned char>(text[i + 1])];
  }
  if (i < text.size()) odd += table[0][static_cast<unsigned char>(text[i])];
  return odd + even;
}

void AppendCleaned(std::string_view line, std::string& out) {
  const std::size_t zero = line.find('\0');
  if (zero != std::string_view::npos) line = line.substr(0, zero);
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (!LeadsDoubleByte(c)) {
      if (c != ' ') out.push_back(c);
      continue;
    }
    // A lead byte at the very end of the line has no partner and is dropped.
    if (i + 1 >= line.size()) break;
    const char trail = line[++i];
    if (static_cast<unsigned char>(c) == 0xA1 && static_cast<unsigned char>(trail) == 0xA1) continue;
    out.push_back(c);
    out.push_back(trail);
  }
}

// Bytes that end the single pass over a plain line: a CR (which may start
// a separator), and the bytes that cleaning may remove or that start a
// double-byte character (space, zero, 80 and above).
constexpr std::array<bool, 256> kStops = [] {
  std::array<bool, 256> stops{};
  stops['\r'] = stops[' '] = stops['\0'] = true;
  for (int c = 0; c < 0x100; ++c) {
    if (LeadsDoubleByte(static_cast<char>(c))) stops[static_cast<std::size_t>(c)] = true;
  }
  return stops;
}();

// Whether any of eight bytes stops the pass: a word has a zero byte when
// (w - 0x0101..) & ~w & 0x8080.. is not 0, and a byte c where w ^ c has one.
bool HasStop(std::uint64_t word) {
  constexpr std::uint64_t kOnes = 0x0101010101010101u;
  constexpr std::uint64_t kHighs = 0x8080808080808080u;
  const auto zero = [](std::uint64_t w) { return (w - kOnes) & ~w & kHighs; };
  return ((word & kHighs) | zero(word) | zero(word ^ (kOnes * ' ')) | zero(word ^ (kOnes * '\r'))) != 0;
}

// Writes the end of a completed line of `length` bytes whose Luhn sum is
// `sum`: the check character, if the line is long enough, and CR LF.
char* EndCompletedLine(char* p, std::size_t length, std::uint64_t sum, SerialMode mode) {
  if (length >= kMinimumBodyLength) *p++ = CheckCharOfSum(sum, mode);
  *p++ = '\r';
  *p++ = '\n';
  return p;
}

// Completes the line that starts at `in` in one pass when it needs no
// cleaning: copies it to `p`, adds up its Luhn sum on the way and ends it.
// Returns where the next line starts (`end` after the last one), or nullptr,
// with `p` unchanged, for a line that must be cleaned first.
const char* CompletePlainLine(const char* in, const char* end, const LuhnTable& table, SerialMode mode, char*& p) {
  const char* q = in;
  char* w = p;
  std::uint64_t sum = 0;
  for (;;) {
    // Two bytes at a time, at the positions that they have in the line.
    const auto& first = table[static_cast<std::size_t>(q - in) & 1];
    const auto& second = table[(static_cast<std::size_t>(q - in) & 1) ^ 1];
    // Eight bytes at a time while none of them stops the pass.
    while (end - q >= 8) {
      std::uint64_t word;
      std::memcpy(&word, q, 8);
      if (HasStop(word)) break;
      for (int i = 0; i < 8; i += 2) {
        sum += first[static_cast<unsigned char>(q[i])] + second[static_cast<unsigned char>(q[i + 1])];
      }
      std::memcpy(w, &word, 8);
      q += 8;
      w += 8;
    }
    while (end - q >= 2) {
      const auto a = static_cast<unsigned char>(q[0]);
      const auto b = static_cast<unsigned char>(q[1]);
      if (kStops[a] || kStops[b]) break;
      sum += first[a] + second[b];
      w[0] = q[0];
      w[1] = q[1];
      q += 2;
      w += 2;
    }
    if (q == end) break;
    const auto c = static_cast<unsigned char>(*q);
    if (c == '\r') {
      if (LineSeparatorAt(q, end)) break;
      // A lone CR belongs to the line.
    } else if (kStops[c]) {
      return nullptr;
    }
    sum += table[static_cast<std::size_t>(q - in) & 1][c];
    *w++ = *q++;
  }
  p = EndCompletedLine(w, static_cast<std::size_t>(q - in), sum, mode);
  return q == end ? end : q + kLineSeparator.size();
}

// Completes the line that starts at `in` after cleaning it.
const char* CompleteLineCleaned(const char* in, const char* end, const LuhnTable& table, SerialMode mode, char*& p) {
  const std::string_view rest(in, static_cast<std::size_t>(end - in));
  const std::size_t separator = FindLineSeparator(rest, 0);
  const std::string cleaned = CleanLine(rest.substr(0, separator));
  std::memcpy(p, cleaned.data(), cleaned.size());
  p = EndCompletedLine(p + cleaned.size(), cleaned.size(), LuhnSum(cleaned, table), mode);
  return separator == std::string_view::npos ? end : in + separator + kLineSeparator.size();
}

}  // namespace

std::string CleanLine(std::string_view line) {
  std::string out;
  out.reserve(line.size());
  AppendCleaned(line, out);
  return out;
}

std::vector<std::string> CompleteLines(std::string_view content, SerialMode mode) {
  std::vector<std::string> lines;
  LineSplitter splitter(content);
  std::string_view line;
  while (splitter.Next(line)) {
    std::string completed = CleanLine(line);
    completed += ComputeCheckChar(completed, mode);
    lines.push_back(std::move(completed));
  }
  return lines;
}

void AppendCompletedFile(std::string_view content, SerialMode mode, std::string& out) {
  const LuhnTable& table = LuhnTableOf(mode);
  const std::size_t used = out.size();
  // Cleaning only removes bytes, and a line grows only by its check
  // character, which takes a body of 14 bytes or more, and (the last line)
  // by its CR LF. So every line that grows, but the last, took 16 bytes or
  // more with its separator, the output of n bytes fits in n + n / 16 + 3
  // bytes, and no line has to check for room (the byte that the common
  // lines' loop writes behind its last line falls within the last 3).
  GrowForWriting(out, used + content.size() + content.size() / 16 + 3);
  const char* in = content.data();
  const char* const end = in + content.size();
  char* p = out.data() + used;
  do {  // an empty content still has one (empty) line
    // The common line, a body of 14 characters of the alphabet and CR LF:
    // several at a time where they come in a run, then one.
    if (CompleteCommonCrLfLines(in, end, mode, p) != 0 && in == end) break;
    if (end - in >= static_cast<std::ptrdiff_t>(kCommonLineReach) && in[14] == '\r' && in[15] == '\n' &&
        CompleteCommonBody(in, mode, p)) {
      p[15] = '\r';
      p[16] = '\n';
      p += 17;
      in += kCommonLineReach;
      continue;
    }
    const char* next = CompletePlainLine(in, end, table, mode, p);
    if (next == nullptr) next = CompleteLineCleaned(in, end, table, mode, p);
    in = next;
  } while (in != end);
  out.resize(static_cast<std::size_t>(p - out.data()));
}

}  // namespace corvane
