// Streaming generation: the bytes of a generated identifier file, produced
// in pieces in memory that does not grow with the quantity. The output is
// byte-identical to LayoutLines(BuildSequence(...)) with CR LF after every
// line.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "serial_mode.h"

namespace corvane {

struct GenerateRequest {
  std::string start;            // the start body, taken as it is
  SerialMode mode = SerialMode::Imei;
  std::int32_t step = 1;        // signed: SignedStep() already applied
  std::int32_t copies = 1;      // values below 1 count as 1
  std::int32_t columns = 1;     // values below 1 count as 1
  std::int32_t quantity = 1;    // 0 or less gives nothing
};

class SequenceStream {
 public:
  explicit SequenceStream(GenerateRequest request);
  ~SequenceStream();
  SequenceStream(SequenceStream&&) noexcept;
  SequenceStream& operator=(SequenceStream&&) noexcept;

  // Appends the next bytes of the file to `out`: whole entries with the
  // separators that follow them, until `out` has grown by at least `budget`
  // bytes or the request is exhausted. A chunk may end inside a line, so
  // that memory stays flat even when one line holds every entry; the chunks
  // joined are the file. Returns false, leaving `out` untouched, once every
  // byte has been produced.
  bool NextChunk(std::string& out, std::size_t budget = 1 << 20);

  // Sets `line` to the next line without its CR LF. Returns false at the end.
  bool NextLine(std::string& line);

  // Entries produced so far, and the total that the request asks for.
  std::int64_t entries_done() const;
  std::int64_t entries_total() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// The whole file in one string (for tests and small requests).
std::string GenerateText(const GenerateRequest& request);

}  // namespace corvane
