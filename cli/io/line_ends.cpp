#include "line_ends.h"

#include <cstring>

#include "completion.h"

namespace corvane::cli {
namespace {

// Whether `content` holds an LF without a CR right before it.
bool HasBareLf(std::string_view content) {
  for (std::size_t at = content.find('\n'); at != std::string_view::npos; at = content.find('\n', at + 1)) {
    if (at == 0 || content[at - 1] != '\r') return true;
  }
  return false;
}

// `content` with a CR put before every bare LF, so that the window's
// completion, which ends lines at CR LF, ends them at every LF.
std::string WithCrLf(std::string_view content) {
  std::string out;
  out.reserve(content.size() + content.size() / 8 + 1);
  for (std::size_t i = 0; i < content.size(); ++i) {
    if (content[i] == '\n' && (i == 0 || content[i - 1] != '\r')) out += '\r';
    out += content[i];
  }
  return out;
}

// Drops the CR before every LF of `text` from `from` on: completed output
// holds an LF only at the end of a line, behind the CR of its CR LF.
void DropCrBeforeLf(std::string& text, std::size_t from) {
  char* const begin = text.data();
  char* w = begin + from;
  const char* r = w;
  const char* const end = begin + text.size();
  while (r != end) {
    const void* lf = std::memchr(r, '\n', static_cast<std::size_t>(end - r));
    const char* stop = lf ? static_cast<const char*>(lf) : end;
    const std::size_t n = static_cast<std::size_t>(stop - r);
    std::memmove(w, r, n);
    w += n;
    r = stop;
    if (r == end) break;
    if (w != begin + from && w[-1] == '\r') --w;
    *w++ = '\n';
    ++r;
  }
  text.resize(static_cast<std::size_t>(w - begin));
}

}  // namespace

void AppendCompletedLines(std::string_view content, SerialMode mode, LineEnd end, std::string& out) {
  const std::size_t start = out.size();
  if (HasBareLf(content)) {
    AppendCompletedFile(WithCrLf(content), mode, out);
  } else {
    AppendCompletedFile(content, mode, out);
  }
  if (end == LineEnd::Lf) DropCrBeforeLf(out, start);
}

void LfLineEnds::Convert(std::string& chunk) {
  if (chunk.empty()) return;
  if (held_cr_) chunk.insert(chunk.begin(), '\r');
  held_cr_ = chunk.back() == '\r';
  if (held_cr_) chunk.pop_back();
  DropCrBeforeLf(chunk, 0);
}

void LfLineEnds::Finish(std::string& chunk) {
  if (held_cr_) chunk += '\r';
  held_cr_ = false;
}

}  // namespace corvane::cli
