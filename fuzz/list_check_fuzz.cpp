// corvane check's lines: the valid common lines' loop against the general
// way, on random lists that mix valid identifiers, identifiers broken at
// any byte, and free bytes, read through the line reader in random blocks.
// Both ways must give the same reports, counts, identities for
// --duplicates and flushes of the report.
//
// Input: byte 0 bit 0 mode (0: Imei, 1: Meid); byte 1 the reader's block
// size less 1; then records. A record's first byte k makes, when k bit 0 is
// set, a valid identifier: a body of 14 characters of the mode's alphabet
// (the next 14 bytes pick them, by k bit 1 in decimal digits or in
// hexadecimal digits of either case) and its check character, in lower case
// by k bit 4; when k bit 3 is set too, the next two bytes then put the byte
// of the second at the position of the first (mod 17) in the identifier and
// its line end, past that end to add a byte. Without k bit 0 the record is
// a line of the next k >> 3 bytes as they are. k bit 2 ends it with LF,
// else with CR LF, and a record cut short by the end of the input has no
// line end.
#include <cstdint>
#include <string>
#include <vector>

#include "check_char.h"
#include "fuzz_input.h"
#include "list_check.h"

namespace {

using corvane::SerialMode;
using corvane::cli::CheckTotals;
using corvane::cli::LinePlace;
using corvane::fuzz::ExpectEqual;

struct Outcome {
  std::string report;      // with a mark at each flush
  std::string identities;  // body and place of each, one a line
  CheckTotals totals;
};

Outcome Check(std::string_view content, SerialMode mode, std::size_t block, bool common) {
  Outcome outcome;
  std::size_t at = 0;
  corvane::cli::LineReader lines(
      [&](char* data, std::size_t size) {
        const std::size_t n = std::min(size, content.size() - at);
        content.copy(data, n, at);
        at += n;
        return n;
      },
      block);
  std::string report;
  corvane::cli::ListHooks hooks;
  hooks.identity = [&](std::string_view body, const LinePlace& place) {
    outcome.identities += std::string(body) + " " + std::to_string(place.file) + ":" + std::to_string(place.line) +
                          ":" + std::to_string(place.column) + "\n";
  };
  hooks.flush = [&] {
    outcome.report += report + "|flush|";
    report.clear();
  };
  hooks.flush_bytes = 40;
  corvane::cli::CheckList(lines, mode, "f:", 3, outcome.totals, report, hooks, common);
  outcome.report += report;
  return outcome;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  corvane::fuzz::FuzzInput in(data, size);
  const SerialMode mode = (in.Byte() & 1) != 0 ? SerialMode::Meid : SerialMode::Imei;
  const std::size_t block = std::size_t{in.Byte()} + 1;

  std::string content;
  while (!in.Rest().empty()) {
    const std::uint8_t k = in.Byte();
    std::string line;
    if ((k & 1) != 0) {
      for (int i = 0; i < 14; ++i) {
        const std::uint8_t b = in.Byte();
        line += (k & 2) == 0 || mode == SerialMode::Imei ? "0123456789"[b % 10] : "0123456789ABCDEFabcdef"[b % 22];
      }
      char check = corvane::CheckCharOf(line, mode);
      if ((k & 16) != 0 && check >= 'A' && check <= 'F') check = static_cast<char>(check - 'A' + 'a');
      line += check;
    } else {
      const std::size_t length = std::min<std::size_t>(k >> 3, in.Rest().size());
      line = std::string(in.Rest().substr(0, length));
      for (std::size_t i = 0; i < length; ++i) (void)in.Byte();
    }
    const bool cut_short = in.Rest().empty();
    if (!cut_short) line += (k & 4) != 0 ? "\n" : "\r\n";
    if ((k & 9) == 9) {
      const std::size_t position = in.Byte() % 17;
      const char byte = static_cast<char>(in.Byte());
      if (position < line.size()) {
        line[position] = byte;
      } else {
        line += byte;
      }
    }
    content += line;
  }

  const Outcome common = Check(content, mode, block, true);
  const Outcome general = Check(content, mode, block, false);
  ExpectEqual("reports and flushes: the common lines' loop against the general way", common.report, general.report);
  ExpectEqual("identities: the common lines' loop against the general way", common.identities, general.identities);
  const auto counts = [](const CheckTotals& t) {
    return std::to_string(t.lines) + " " + std::to_string(t.identifiers) + " " + std::to_string(t.bad) + " " +
           std::to_string(t.too_short);
  };
  ExpectEqual("counts: the common lines' loop against the general way", counts(common.totals),
              counts(general.totals));
  return 0;
}
