#include "line_completer.h"

#include <array>
#include <cstddef>

#include "check_char.h"
#include "common_line.h"
#include "grow_for_writing.h"

namespace corvane::cli {

LineCompleter::LineCompleter(SerialMode mode, LineEnd end, bool common_lines)
    : mode_(mode), table_(&LuhnTableOf(mode)), lf_(end == LineEnd::Lf), common_lines_(common_lines) {}

void LineCompleter::Emit(unsigned char c, char*& p) {
  sum_ += (*table_)[length_ & 1][c];
  ++length_;
  *p++ = static_cast<char>(c);
}

// Cleaning as the window cleans: a byte of 80 hex or more takes the byte
// behind it along, the pair A1 A1 (the full-width space) and the ASCII space
// are dropped, every other byte is kept.
void LineCompleter::Take(unsigned char c, char*& p) {
  open_ = true;
  if (c == 0) throw ZeroByteError(lines_ + 1);
  if (lead_ >= 0) {
    const auto lead = static_cast<unsigned char>(lead_);
    lead_ = -1;
    if (lead == 0xA1 && c == 0xA1) return;
    Emit(lead, p);
    Emit(c, p);
    return;
  }
  if (c >= 0x80) {
    lead_ = c;
  } else if (c != ' ') {
    Emit(c, p);
  }
}

// A lead byte with no partner before the line end is dropped.
void LineCompleter::EndLine(char*& p) {
  if (length_ >= kMinimumBodyLength) *p++ = CheckCharOfSum(sum_, mode_);
  if (!lf_) *p++ = '\r';
  *p++ = '\n';
  ++lines_;
  open_ = cr_ = false;
  lead_ = -1;
  length_ = sum_ = 0;
}

// Bytes that end a run which cleaning keeps as it is: those that may end
// the line or start its end (LF, CR), that cleaning drops or pairs (space,
// 80 hex and above) and the zero byte.
constexpr std::array<bool, 256> kRunStops = [] {
  std::array<bool, 256> stops{};
  stops['\n'] = stops['\r'] = stops[' '] = stops[0] = true;
  for (std::size_t c = 0x80; c < 0x100; ++c) stops[c] = true;
  return stops;
}();

const char* LineCompleter::PlainRun(const char* in, const char* end, char*& p) {
  const LuhnTable& table = *table_;
  const char* q = in;
  char* w = p;
  std::uint64_t sum = sum_;
  std::uint64_t length = length_;
  while (q != end && !kRunStops[static_cast<unsigned char>(*q)]) {
    sum += table[length & 1][static_cast<unsigned char>(*q)];
    ++length;
    *w++ = *q++;
  }
  if (q != in) open_ = true;
  p = w;
  sum_ = sum;
  length_ = length;
  return q;
}

const char* LineCompleter::GeneralLine(const char* in, const char* end, char*& p) {
  while (in != end) {
    if (!cr_ && lead_ < 0) {
      in = PlainRun(in, end, p);
      if (in == end) break;
    }
    const auto c = static_cast<unsigned char>(*in++);
    if (cr_) {
      cr_ = false;
      if (c == '\n') {
        EndLine(p);
        return in;
      }
      Take('\r', p);  // a CR on its own stays in its line
    }
    if (c == '\n') {
      EndLine(p);
      return in;
    }
    if (c == '\r') {
      open_ = cr_ = true;
    } else {
      Take(c, p);
    }
  }
  return in;
}

void LineCompleter::Feed(std::string_view bytes, std::string& out) {
  const std::size_t used = out.size();
  // A byte gives at most two (an LF gives CR LF), and a line of 14 bytes or
  // more one more; a CR or a lead byte held from the last block comes out
  // now.
  GrowForWriting(out, used + 2 * bytes.size() + 8);
  char* p = out.data() + used;
  const char* in = bytes.data();
  const char* const end = in + bytes.size();
  try {
    FeedLines(in, end, p);
  } catch (const ZeroByteError&) {
    out.resize(static_cast<std::size_t>(p - out.data()));
    throw;
  }
  out.resize(static_cast<std::size_t>(p - out.data()));
}

void LineCompleter::FeedLines(const char* in, const char* end, char*& p) {
  while (in != end) {
    if (!open_ && common_lines_) {
      lines_ += CompleteCommonLines(in, end, mode_, lf_, p);
      if (in == end) break;
    }
    in = GeneralLine(in, end, p);
  }
}

void LineCompleter::Finish(std::string& out) {
  if (!open_ && lines_ != 0) return;
  const std::size_t used = out.size();
  GrowForWriting(out, used + 8);
  char* p = out.data() + used;
  if (cr_) {
    cr_ = false;
    Take('\r', p);
  }
  EndLine(p);
  out.resize(static_cast<std::size_t>(p - out.data()));
}

}  // namespace corvane::cli
