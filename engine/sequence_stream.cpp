#include "sequence_stream.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "serial_counter.h"

namespace corvane {

struct SequenceStream::State {
  explicit State(const GenerateRequest& r)
      : counter(r.start, r.mode, r.step),
        copies(r.copies < 1 ? 1 : r.copies),
        columns(r.columns < 1 ? 1 : r.columns),
        total(r.quantity < 0 ? 0 : r.quantity) {}

  // Writes the next entry at p with the separator that follows it in the
  // file: a space unless it fills the last column, and CR LF after a full
  // line and after the very last entry. The caller leaves Room() bytes.
  // Returns the end of what was written.
  char* WriteEntry(char* p) {
    if (copies_left == 0) {
      if (done != 0) counter.Advance();
      copies_left = copies;
    }
    --copies_left;
    p = counter.WriteEntry(p);
    ++done;
    ++column;
    if (column != columns) *p++ = ' ';
    if (column == columns || done == total) {
      *p++ = '\r';
      *p++ = '\n';
      column = 0;
    }
    return p;
  }

  // Room that WriteEntry needs: the entry, or the fixed copy width, and a
  // separator of up to three bytes. An advance can grow the entry by a few
  // bytes; 16 more cover the largest step.
  std::size_t Room() const {
    return std::max(counter.entry_size() + 16, SerialCounter::kCopyWidth) + 3;
  }

  // Appends entries to `out` until `more` says stop after an entry.
  template <typename More>
  void Append(std::string& out, std::size_t reserve, More more) {
    std::size_t used = out.size();
    out.resize(std::max(out.size() + reserve, out.capacity()));
    do {
      if (used + Room() > out.size()) out.resize(2 * out.size() + Room());
      used = static_cast<std::size_t>(WriteEntry(out.data() + used) - out.data());
    } while (done != total && more(used));
    out.resize(used);
  }

  SerialCounter counter;
  std::int64_t copies;
  std::int64_t columns;
  std::int64_t total;
  std::int64_t done = 0;
  std::int64_t copies_left = 0;
  std::int64_t column = 0;
};

SequenceStream::SequenceStream(GenerateRequest request)
    : state_(std::make_unique<State>(request)) {}
SequenceStream::~SequenceStream() = default;
SequenceStream::SequenceStream(SequenceStream&&) noexcept = default;
SequenceStream& SequenceStream::operator=(SequenceStream&&) noexcept = default;

bool SequenceStream::NextChunk(std::string& out, std::size_t budget) {
  State& s = *state_;
  if (s.done == s.total) return false;
  const std::size_t limit = out.size() + budget;
  s.Append(out, budget + 64, [&](std::size_t used) { return s.column != 0 || used < limit; });
  return true;
}

bool SequenceStream::NextLine(std::string& line) {
  State& s = *state_;
  if (s.done == s.total) return false;
  line.clear();
  s.Append(line, 64, [&](std::size_t) { return s.column != 0; });
  line.resize(line.size() - 2);  // without its CR LF
  return true;
}

std::int64_t SequenceStream::entries_done() const { return state_->done; }
std::int64_t SequenceStream::entries_total() const { return state_->total; }

std::string GenerateText(const GenerateRequest& request) {
  SequenceStream stream(request);
  std::string text;
  while (stream.NextChunk(text)) {
  }
  return text;
}

}  // namespace corvane
