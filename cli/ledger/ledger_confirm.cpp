#include "ledger_confirm.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <limits>
#include <memory>

#include "file_io.h"
#include "identifier_space.h"
#include "line_ends.h"
#include "sequence_stream.h"
#include "sha256.h"

namespace corvane::cli {
namespace {

constexpr std::size_t kPiece = std::size_t{1} << 20;

bool IsSeparator(char c) { return c == ' ' || c == '\r' || c == '\n'; }

// What the first reading finds: the layout that generate was given.
struct Layout {
  std::int64_t entries = 0;        // words of the whole file
  std::int64_t first_line = 0;     // words of the first line
  bool first_line_short = false;   // it ends with a space: the last, short line
  bool lf = false;                 // its line end is LF alone
  bool line_ended = false;         // the first line end has been seen
};

Layout LayoutOf(const std::string& path) {
  InputFile input = InputFile::Open(path);
  const auto piece = std::make_unique<char[]>(kPiece);
  Layout layout;
  char before = '\n';      // the byte before the current one
  char two_before = '\n';  // and the one before it
  for (std::size_t read; (read = input.Read(piece.get(), kPiece)) != 0;) {
    for (std::size_t i = 0; i < read; ++i) {
      const char c = piece[i];
      if (!IsSeparator(c) && IsSeparator(before)) {
        ++layout.entries;
        if (!layout.line_ended) ++layout.first_line;
      }
      if (c == '\n' && !layout.line_ended) {
        layout.line_ended = true;
        layout.lf = before != '\r';
        layout.first_line_short = (layout.lf ? before : two_before) == ' ';
      }
      two_before = before;
      before = c;
    }
  }
  return layout;
}

// The first line of `text` from `at` on, or the part of it there is.
std::string LineAt(std::string_view text, std::size_t at) {
  const std::size_t start = text.rfind('\n', at == 0 ? 0 : at - 1);
  const std::size_t from = start == std::string_view::npos || at == 0 ? 0 : start + 1;
  std::string line(text.substr(from, std::min<std::size_t>(text.find_first_of("\r\n", from), text.size()) - from));
  return line.substr(0, 80);
}

}  // namespace

OutputCheck CheckBatchOutput(const ledger::Batch& batch, const std::string& path) {
  const std::string id = std::to_string(batch.id);
  const ledger::Progression& bodies = batch.bodies;
  const std::int64_t copies = std::max<std::int64_t>(batch.copies, 1);
  // The identifiers in all, when recorded; else what the bodies and
  // copies allow (the last body's copies may be cut short).
  const std::int64_t least = batch.entries > 0 ? batch.entries : (bodies.count - 1) * copies + 1;
  const std::int64_t most = batch.entries > 0 ? batch.entries : bodies.count * copies;
  if (bodies.step < std::numeric_limits<std::int32_t>::min() || bodies.step > std::numeric_limits<std::int32_t>::max() ||
      copies > std::numeric_limits<std::int32_t>::max() || most > std::numeric_limits<std::int32_t>::max()) {
    return {"batch " + id + " is not one that generate writes", {}};
  }
  // A pipe or device would be waited on, or read once only.
  std::error_code error;
  const std::filesystem::file_type type = std::filesystem::status(std::filesystem::path(path), error).type();
  if (type == std::filesystem::file_type::not_found) {
    return {path + " does not exist; give the batch's output with --file", {}};
  }
  if (type != std::filesystem::file_type::regular) {
    return {path + " is not a file that can be checked; give the batch's output with --file", {}};
  }
  const Layout layout = LayoutOf(path);
  if (layout.entries < least || layout.entries > most) {
    std::string wanted = least == most ? std::to_string(most) : std::to_string(least) + " to " + std::to_string(most);
    return {path + " holds " + std::to_string(layout.entries) + " identifiers, batch " + id + " has " + wanted, {}};
  }
  GenerateRequest request;
  request.start = batch.start;
  request.mode = bodies.kind;
  request.step = static_cast<std::int32_t>(bodies.count == 1 ? 0 : bodies.step);
  request.copies = static_cast<std::int32_t>(copies);
  // The identifiers to a line, when recorded; else as the first line shows.
  const std::int64_t columns =
      batch.columns > 0 ? batch.columns : layout.first_line + (layout.first_line_short ? 1 : 0);
  request.columns = static_cast<std::int32_t>(std::min<std::int64_t>(columns, std::numeric_limits<std::int32_t>::max()));
  request.quantity = static_cast<std::int32_t>(layout.entries);
  SequenceStream stream(std::move(request));
  LfLineEnds lf;
  std::string expected;
  std::size_t at = 0;  // in expected
  bool expected_done = false;
  // The next bytes that generate writes into `expected`; false at the end.
  const auto refill = [&]() {
    expected.clear();
    at = 0;
    while (expected.empty() && !expected_done) {
      if (!stream.NextChunk(expected, kPiece)) {
        expected_done = true;
        if (layout.lf) lf.Finish(expected);
      } else if (layout.lf) {
        lf.Convert(expected);
      }
    }
    return !expected.empty();
  };

  InputFile input = InputFile::Open(path);
  const auto piece = std::make_unique<char[]>(kPiece);
  Sha256 digest;
  std::int64_t line = 1;
  const auto differs = [&](std::string_view what) {
    return OutputCheck{path + ": line " + std::to_string(line) + " " + std::string(what), {}};
  };
  for (std::size_t read; (read = input.Read(piece.get(), kPiece)) != 0;) {
    for (std::size_t i = 0; i < read;) {
      if (at == expected.size() && !refill()) return differs("and after it are more than batch " + id + " holds");
      const std::size_t n = std::min(read - i, expected.size() - at);
      const char* mine = piece.get() + i;
      const char* theirs = expected.data() + at;
      const auto mismatch = std::mismatch(mine, mine + n, theirs);
      line += std::count(mine, mismatch.first, '\n');
      if (mismatch.first != mine + n) {
        return differs("differs from batch " + id + ", whose identifiers and layout give there '" +
                       LineAt(expected, at + static_cast<std::size_t>(mismatch.first - mine)) + "'");
      }
      digest.Update({mine, n});
      i += n;
      at += n;
    }
  }
  if (at != expected.size() || refill()) return differs("ends before batch " + id + " does");
  return {{}, HexOf(digest.Finish())};
}

}  // namespace corvane::cli
