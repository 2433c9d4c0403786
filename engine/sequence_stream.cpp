#include "sequence_stream.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "grow_for_writing.h"
#include "serial_counter.h"

namespace corvane {

// The entry of a 14-byte body with its check character, the common line of
// a generated file.
constexpr std::size_t kBodyLineEntry = 15;

struct SequenceStream::State {
  explicit State(const GenerateRequest& r)
      : counter(r.start, r.mode, r.step),
        copies(r.copies < 1 ? 1 : r.copies),
        columns(r.columns < 1 ? 1 : r.columns),
        total(r.quantity < 0 ? 0 : r.quantity) {}

  // Room that one entry needs: the entry, or the fixed copy width, and a
  // separator of up to three bytes.
  std::size_t Room() const { return std::max(counter.entry_size(), SerialCounter::kCopyWidth) + 3; }

  // Appends entries to `out`, each with the separator that follows it in
  // the file: a space unless it fills the last column, and CR LF after a
  // full line and after the very last entry. Stops at the end of the
  // request, or once `out` has grown by `budget` bytes and, when
  // `whole_lines` is set, a line has ended.
  // The loop keeps its state in locals: the output bytes it stores could
  // otherwise alias every member and force them through memory.
  void Append(std::string& out, std::size_t budget, bool whole_lines) {
    std::size_t used = out.size();
    const std::size_t limit = used + budget;
    GrowForWriting(out, std::max(limit + Room(), out.capacity()));
    char* base = out.data();
    char* end = base + out.size();
    char* p = base + used;
    std::int64_t n = done;
    std::int64_t col = column;
    std::int64_t left = copies_left;
    const std::int64_t k = columns;
    const std::int64_t c = copies;
    const std::int64_t last = total;
    SerialCounter::Cursor cursor = counter.cursor();
    SerialCounter::View view = counter.view();
    std::size_t room = Room();
    for (;;) {
      if (left == 0 && n != 0 && c == 1 && k == 1 && !whole_lines && counter.writes_body_lines()) {
        // One identifier a line, each line the same 17 bytes but for the
        // last four digits and the check character: as many lines as fit
        // in the buffer and the budget, carries into the third and fourth
        // last digits taken in the counter's loop.
        constexpr std::size_t kLine = kBodyLineEntry + 2;
        const auto used_now = static_cast<std::size_t>(p - base);
        std::int64_t count = std::min(last - n, static_cast<std::int64_t>(
                                                    (end - p - static_cast<std::ptrdiff_t>(SerialCounter::kCopyWidth)) /
                                                    static_cast<std::ptrdiff_t>(kLine)));
        if (used_now < limit) count = std::min(count, static_cast<std::int64_t>((limit - used_now) / kLine + 1));
        if (count > 0) {
          counter.set_cursor(cursor);
          const std::int64_t written = counter.WriteBodyLines(p, count);
          cursor = counter.cursor();
          view = counter.view();
          n += written;
          if (n == last || static_cast<std::size_t>(p - base) >= limit) break;
          if (written != 0) continue;
        }
      }
      if (left == 0 && n != 0 && c == 1 && view.step != 0 && !whole_lines && view.size <= SerialCounter::kCopyWidth) {
        // A run of single entries whose bodies differ only in the last two
        // digits: as many as the pair can move without a carry, fit in the
        // buffer and the budget allow, written in a tight loop.
        const int s = view.step;
        int d = cursor.pair;
        const std::size_t per = view.size + 3;
        const auto used_now = static_cast<std::size_t>(p - base);
        std::int64_t run = s > 0 ? (view.high - 1 - d) / s : (d - view.low) / -s;
        run = std::min(run, last - n);
        run = std::min(run, static_cast<std::int64_t>((end - p - static_cast<std::ptrdiff_t>(SerialCounter::kCopyWidth)) /
                                                      static_cast<std::ptrdiff_t>(per)));
        if (used_now < limit) run = std::min(run, static_cast<std::int64_t>((limit - used_now) / per + 1));
        if (run > 0) {
          for (std::int64_t j = 0; j < run; ++j) {
            d += s;
            p = view.WriteEntry(p, SerialCounter::Cursor{d});
            ++n;
            ++col;
            if (col != k) *p++ = ' ';
            if (col == k || n == last) {
              *p++ = '\r';
              *p++ = '\n';
              col = 0;
            }
          }
          cursor.pair = d;
          if (n == last || static_cast<std::size_t>(p - base) >= limit) break;
          continue;
        }
      }
      if (left == 0) {
        if (n != 0 && !view.StepPair(cursor)) {
          counter.set_cursor(cursor);
          counter.Advance();
          cursor = counter.cursor();
          view = counter.view();
          room = Room();
        }
        left = c;
      }
      if (p + room > end) {
        used = static_cast<std::size_t>(p - base);
        GrowForWriting(out, 2 * out.size() + room);
        base = out.data();
        end = base + out.size();
        p = base + used;
      }
      p = view.WriteEntry(p, cursor);
      --left;
      ++n;
      ++col;
      if (col != k) *p++ = ' ';
      if (col == k || n == last) {
        *p++ = '\r';
        *p++ = '\n';
        col = 0;
      }
      if (n == last || (static_cast<std::size_t>(p - base) >= limit && (col == 0 || !whole_lines))) break;
    }
    counter.set_cursor(cursor);
    done = n;
    column = col;
    copies_left = left;
    out.resize(static_cast<std::size_t>(p - base));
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
  s.Append(out, budget, false);
  return true;
}

bool SequenceStream::NextLine(std::string& line) {
  State& s = *state_;
  if (s.done == s.total) return false;
  line.clear();
  s.Append(line, 0, true);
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
