// Generation three ways on the same request: the streaming form (whole
// text, line by line, and in small chunks) and the serial counter of its
// fast path, against the definitional BuildSequence, LayoutLines and the
// chain of AdvanceSerial and ComputeCheckChar.
//
// Input: byte 0 bit 0 mode (0: Imei, 1: Meid), bit 1 step width (0: one
// signed byte, 1: four bytes little-endian), bit 2 copies and columns width
// (0: one byte each, -2..8; 1: four bytes each, any 32-bit value); the
// step; copies; columns; quantity (two bytes, -2..300); chunk budget (one
// byte, 1..256); then the start body.
#include <string>
#include <vector>

#include "fuzz_input.h"
#include "sequence.h"
#include "sequence_stream.h"
#include "serial_counter.h"

namespace {

using corvane::fuzz::Expect;
using corvane::fuzz::ExpectEqual;

// The counter of the fast path visits the same entries as BuildSequence,
// which advances with AdvanceSerial and appends ComputeCheckChar.
void CheckCounter(const corvane::GenerateRequest& r, const std::vector<std::string>& entries) {
  corvane::SerialCounter counter(r.start, r.mode, r.step);
  const std::size_t copies = r.copies < 1 ? 1 : static_cast<std::size_t>(r.copies);
  for (std::size_t k = 0; k < entries.size(); k += copies) {
    if (k != 0) counter.Advance();
    ExpectEqual("SerialCounter entry against AdvanceSerial and ComputeCheckChar", counter.entry(), entries[k]);
    Expect("SerialCounter body is the entry without its check character",
           entries[k].starts_with(counter.body()) && entries[k].size() - counter.body().size() <= 1);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 1024) return 0;  // long digit runs cost quadratic time in decimal
  corvane::fuzz::FuzzInput in(data, size);
  corvane::GenerateRequest r;
  const std::uint8_t flags = in.Byte();
  r.mode = (flags & 1) != 0 ? corvane::SerialMode::Meid : corvane::SerialMode::Imei;
  r.step = (flags & 2) != 0 ? in.Int32() : static_cast<std::int8_t>(in.Byte());
  const bool wide = (flags & 4) != 0;
  r.copies = wide ? in.Int32() : in.InRange(-2, 8);
  r.columns = wide ? in.Int32() : in.InRange(-2, 8);
  r.quantity = in.InRange(-2, 300);
  const auto budget = static_cast<std::size_t>(in.InRange(1, 256));
  r.start = std::string(in.Rest());

  const std::vector<std::string> entries = corvane::BuildSequence(r.start, r.mode, r.step, r.copies, r.quantity);
  Expect("BuildSequence holds max(quantity, 0) entries",
         entries.size() == static_cast<std::size_t>(r.quantity < 0 ? 0 : r.quantity));
  const std::vector<std::string> lines = corvane::LayoutLines(entries, r.columns);
  std::string expected;
  for (const std::string& line : lines) expected += line + "\r\n";

  ExpectEqual("GenerateText against LayoutLines(BuildSequence)", corvane::GenerateText(r), expected);

  corvane::SequenceStream by_line(r);
  std::string line;
  for (const std::string& want : lines) {
    Expect("NextLine ends early", by_line.NextLine(line));
    ExpectEqual("NextLine against LayoutLines", line, want);
  }
  Expect("NextLine runs on", !by_line.NextLine(line));
  Expect("entries_done reaches entries_total", by_line.entries_done() == by_line.entries_total() &&
                                                   by_line.entries_total() == static_cast<std::int64_t>(entries.size()));

  // Chunks append to what the caller holds; every one but the last grows it
  // by at least the budget, and joined they are the file.
  corvane::SequenceStream by_chunk(r);
  std::string chunked = "kept";
  std::vector<std::size_t> growth;
  for (;;) {
    const std::size_t before = chunked.size();
    if (!by_chunk.NextChunk(chunked, budget)) {
      Expect("NextChunk leaves the text alone at the end", chunked.size() == before);
      break;
    }
    growth.push_back(chunked.size() - before);
  }
  for (std::size_t k = 0; k < growth.size(); ++k) {
    Expect("a chunk is not empty", growth[k] != 0);
    if (k + 1 < growth.size()) Expect("a chunk but the last fills the budget", growth[k] >= budget);
  }
  ExpectEqual("NextChunk pieces against LayoutLines(BuildSequence)", chunked, "kept" + expected);

  CheckCounter(r, entries);
  return 0;
}
