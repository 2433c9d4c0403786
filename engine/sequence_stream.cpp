#include "sequence_stream.h"

#include <utility>

#include "serial_counter.h"

namespace corvane {

struct SequenceStream::State {
  explicit State(const GenerateRequest& r)
      : counter(r.start, r.mode, r.step),
        copies(r.copies < 1 ? 1 : r.copies),
        columns(r.columns < 1 ? 1 : r.columns),
        total(r.quantity < 0 ? 0 : r.quantity) {}

  // Appends the next entry with the separator that follows it in the file:
  // a space unless it fills the last column, and CR LF after a full line
  // and after the very last entry.
  void AppendEntry(std::string& out) {
    if (copies_left == 0) {
      if (done != 0) counter.Advance();
      copies_left = copies;
    }
    --copies_left;
    out += counter.entry();
    ++done;
    ++column;
    if (column != columns) out += ' ';
    if (column == columns || done == total) {
      out += "\r\n";
      column = 0;
    }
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
  do {
    s.AppendEntry(out);
  } while (s.done != s.total && (s.column != 0 || out.size() < limit));
  return true;
}

bool SequenceStream::NextLine(std::string& line) {
  State& s = *state_;
  if (s.done == s.total) return false;
  line.clear();
  do {
    s.AppendEntry(line);
  } while (s.column != 0);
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
