#include "completion.h"

#include "check_char.h"

namespace corvane {
namespace {

constexpr std::string_view kSeparator = "\r\n";

// Calls visit(line) for every input line of the content: the bytes between
// CR LF separators, a final separator absorbed, the empty content one empty
// line.
template <typename Visit>
void ForEachInputLine(std::string_view content, Visit&& visit) {
  std::size_t begin = 0;
  for (;;) {
    const std::size_t end = content.find(kSeparator, begin);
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
  out.reserve(out.size() + content.size() + content.size() / 8 + 2);
  ForEachInputLine(content, [&](std::string_view line) {
    const std::size_t start = out.size();
    AppendCleaned(line, out);
    const char check = CheckCharOf(std::string_view(out).substr(start), mode);
    if (check != '\0') out.push_back(check);
    out += kSeparator;
  });
}

}  // namespace corvane
