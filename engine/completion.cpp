#include "completion.h"

#include <cstring>

#include "check_char.h"
#include "grow_for_writing.h"

namespace corvane {
namespace {

constexpr std::string_view kSeparator = "\r\n";

// Position of the next CR LF at or after `from`, or npos.
std::size_t FindSeparator(std::string_view content, std::size_t from) {
  const char* const data = content.data();
  const std::size_t size = content.size();
  while (from < size) {
    const void* cr = std::memchr(data + from, '\r', size - from);
    if (cr == nullptr) break;
    const auto at = static_cast<std::size_t>(static_cast<const char*>(cr) - data);
    if (at + 1 < size && data[at + 1] == '\n') return at;
    from = at + 1;
  }
  return std::string_view::npos;
}

// True when cleaning leaves the line as it is: no space, no zero byte and
// no byte of 80 or more (which could start a full-width space). Eight bytes
// at a time: a word has a zero byte when (w - 0x01..) & ~w & 0x80.. is set.
bool IsPlain(std::string_view line) {
  constexpr std::uint64_t kOnes = 0x0101010101010101u;
  constexpr std::uint64_t kHighs = 0x8080808080808080u;
  constexpr std::uint64_t kSpaces = 0x2020202020202020u;
  std::size_t i = 0;
  for (; i + 8 <= line.size(); i += 8) {
    std::uint64_t w;
    std::memcpy(&w, line.data() + i, 8);
    const std::uint64_t s = w ^ kSpaces;
    if ((w & kHighs) != 0 || ((w - kOnes) & ~w & kHighs) != 0 || ((s - kOnes) & ~s & kHighs) != 0) return false;
  }
  for (; i < line.size(); ++i) {
    const auto c = static_cast<unsigned char>(line[i]);
    if (c == ' ' || c == 0 || c >= 0x80) return false;
  }
  return true;
}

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

// Calls visit(line) for every input line of the content: the bytes between
// CR LF separators, a final separator absorbed, the empty content one empty
// line.
template <typename Visit>
void ForEachInputLine(std::string_view content, Visit&& visit) {
  std::size_t begin = 0;
  for (;;) {
    const std::size_t end = FindSeparator(content, begin);
    if (end == std::string_view::npos) {
      // The rest is the last line, unless a final separator ended the content.
      if (begin < content.size() || content.empty()) visit(content.substr(begin));
      return;
    }
    visit(content.substr(begin, end - begin));
    begin = end + kSeparator.size();
  }
}

void AppendCleaned(std::string_view line, std::string& out) {
  const std::size_t zero = line.find('\0');
  if (zero != std::string_view::npos) line = line.substr(0, zero);
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (static_cast<unsigned char>(c) < 0x80) {
      if (c != ' ') out.push_back(c);
      continue;
    }
    // A byte of 80 or more starts a double-byte character; at the very end
    // of the line it has no partner and is dropped.
    if (i + 1 >= line.size()) break;
    const char trail = line[++i];
    if (static_cast<unsigned char>(c) == 0xA1 && static_cast<unsigned char>(trail) == 0xA1) continue;
    out.push_back(c);
    out.push_back(trail);
  }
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
  ForEachInputLine(content, [&](std::string_view line) {
    std::string completed = CleanLine(line);
    completed += ComputeCheckChar(completed, mode);
    lines.push_back(std::move(completed));
  });
  return lines;
}

void AppendCompletedFile(std::string_view content, SerialMode mode, std::string& out) {
  const LuhnTable& table = LuhnTableOf(mode);
  std::size_t used = out.size();
  // Room for the content, its line ends and a check character per line;
  // grown below when a file of many short lines needs more.
  GrowForWriting(out, used + content.size() + content.size() / 4 + 64);
  ForEachInputLine(content, [&](std::string_view line) {
    if (used + line.size() + 3 > out.size()) GrowForWriting(out, 2 * out.size() + line.size() + 3);
    char* p = out.data() + used;
    // A plain line is copied as it is; a line with a space, a double-byte
    // character or a zero byte is cleaned first.
    std::string cleaned;
    const std::string_view body = IsPlain(line) ? line : std::string_view(cleaned = CleanLine(line));
    std::memcpy(p, body.data(), body.size());
    p += body.size();
    const std::size_t length = body.size();
    const std::uint64_t sum = LuhnSum(body, table);
    if (length >= kMinimumBodyLength) *p++ = CheckCharOfSum(sum, mode);
    *p++ = '\r';
    *p++ = '\n';
    used = static_cast<std::size_t>(p - out.data());
  });
  out.resize(used);
}

}  // namespace corvane
