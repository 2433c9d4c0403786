// corvane complete's completion in blocks: the common lines' loop against
// the general way on random lists that mix both kinds of line, cut into
// random blocks, and both against the completion of the whole content by
// the window's rule (line_ends.h) where the list holds no zero byte. With a
// zero byte, both ways stop at the same line.
//
// Input: byte 0 bit 0 mode (0: Imei, 1: Meid), bit 1 line end (0: CR LF,
// 1: LF); byte 1 the block size less 1; then records. A record's first byte
// k makes, when k bit 0 is set, a common body of 14 characters of the
// mode's alphabet (the next 14 bytes pick them, by k bit 1 in decimal
// digits or in hexadecimal digits of either case), else a line of the next
// k >> 3 bytes as they are; k bit 2 ends it with LF, else with CR LF, and a
// record cut short by the end of the input has no line end.
#include <cstdint>
#include <optional>
#include <string>

#include "fuzz_input.h"
#include "line_completer.h"
#include "line_ends.h"

namespace {

using corvane::SerialMode;
using corvane::cli::LineCompleter;
using corvane::cli::LineEnd;
using corvane::fuzz::Expect;
using corvane::fuzz::ExpectEqual;

struct Outcome {
  std::string out;
  std::optional<std::uint64_t> zero_line;  // the line of a zero byte
};

Outcome Complete(std::string_view content, SerialMode mode, LineEnd end, bool common, std::size_t block) {
  Outcome outcome;
  LineCompleter completer(mode, end, common);
  try {
    for (std::size_t at = 0; at < content.size(); at += block) completer.Feed(content.substr(at, block), outcome.out);
    completer.Finish(outcome.out);
  } catch (const corvane::cli::ZeroByteError& error) {
    outcome.zero_line = error.line();
  }
  return outcome;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  corvane::fuzz::FuzzInput in(data, size);
  const std::uint8_t flags = in.Byte();
  const SerialMode mode = (flags & 1) != 0 ? SerialMode::Meid : SerialMode::Imei;
  const LineEnd end = (flags & 2) != 0 ? LineEnd::Lf : LineEnd::CrLf;
  const std::size_t block = std::size_t{in.Byte()} + 1;

  std::string content;
  while (!in.Rest().empty()) {
    const std::uint8_t k = in.Byte();
    std::size_t length = (k & 1) != 0 ? 14 : k >> 3;
    if (in.Rest().size() < length) length = in.Rest().size();
    const bool cut_short = in.Rest().size() == length;
    for (std::size_t i = 0; i < length; ++i) {
      const std::uint8_t b = in.Byte();
      if ((k & 1) == 0) {
        content += static_cast<char>(b);
      } else if ((k & 2) == 0 || mode == SerialMode::Imei) {
        content += "0123456789"[b % 10];
      } else {
        content += "0123456789ABCDEFabcdef"[b % 22];
      }
    }
    if (!cut_short) content += (k & 4) != 0 ? "\n" : "\r\n";
  }

  const Outcome common = Complete(content, mode, end, true, block);
  const Outcome general = Complete(content, mode, end, false, block);
  ExpectEqual("the common lines' loop against the general way", common.out, general.out);
  Expect("both ways stop at the same zero byte", common.zero_line == general.zero_line);
  if (content.find('\0') == std::string::npos) {
    Expect("no zero byte, no stop", !common.zero_line.has_value());
    std::string whole;
    corvane::cli::AppendCompletedLines(content, mode, end, whole);
    ExpectEqual("blocks against the whole content by the window's rule", common.out, whole);
  } else {
    // The line of the first zero byte: the LF bytes in front of it, plus 1.
    const std::string_view before = std::string_view(content).substr(0, content.find('\0'));
    std::uint64_t line = 1;
    for (const char c : before) line += c == '\n' ? 1 : 0;
    Expect("a zero byte stops at its line", common.zero_line == line);
  }
  return 0;
}
