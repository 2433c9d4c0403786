/*
 * Turns a list file into body values sorted by kind, each with the place it came from, plus a hash
 * of the file. Bytes flow from the file through the digest into the text decoder and on to the
 * line splitter; the first line then fixes how every later line is read. Plain lines and export
 * rows both end in Take, which checks and stores one identifier. The first bad entry throws, so a
 * caller gets a complete list or none.
 */
#include "list_reader.h"

#include <optional>
#include <string_view>

#include "batch.h"
#include "characters.h"
#include "check_char.h"
#include "completion.h"
#include "list_formats.h"
#include "file_io.h"
#include "identifier_space.h"
#include "line_check.h"
#include "line_reader.h"
#include "sha256.h"
#include "text_safety.h"
#include "text_start.h"

namespace corvane::cli {
namespace {

// Where a list's bodies of `kind` go.
KindBodies& BodiesOfKind(ListFile& list, SerialMode kind) {
  return kind == SerialMode::Imei ? list.imei : list.meid;
}

[[noreturn]] void Fail(const std::string& name, ListPlace place, std::string_view reason) {
  throw IoError(PlaceText(name, place), reason);
}

// Records one identifier (15 characters, its check character right) or
// bare body (14 characters) of `kind`, or fails naming its place.
void Take(ListFile& list, SerialMode kind, std::string_view word, ListPlace place) {
  // substr clamps to the word's length, so a short word does no harm here and is refused by the
  // length test below.
  const std::string_view body = word.substr(0, ledger::kBodyLength);
  const std::optional<std::int64_t> value =
      word.size() == 14 || word.size() == 15 ? ledger::BodyValue(kind, body) : std::nullopt;
  // word[14] is read only for a word of 15, as `value` is empty for any length but 14 or 15. For
  // Imei, "351458050000013" has the body 35145805000001, which needs 2, so the 3 is refused.
  const bool check_right = word.size() == 14 || (value && CheckCharOf(body, kind) == UpperCaseLetter(word[14]));
  if (!value || !check_right) {
    Fail(list.name, place,
         std::string("not an ") + std::string(ledger::KindName(kind)) + (value ? " (wrong check character)" : "") +
             ": '" + ledger::ShownText(word.substr(0, 64)) + "'");
  }
  KindBodies& bodies = BodiesOfKind(list, kind);
  // The two vectors grow together: places[i] belongs to bodies[i]. Copies are kept, not merged.
  bodies.bodies.push_back(*value);
  bodies.places.push_back(place);
  ++list.identifiers;
}

// A line of a plain list: each column as `check` splits them, cleaned.
void TakePlainLine(ListFile& list, SerialMode kind, std::string_view line, std::uint32_t number,
                   std::vector<std::string_view>& columns) {
  SplitColumns(line, columns);
  const bool whole = columns.empty();
  if (whole) columns.push_back(line);
  for (std::uint32_t c = 0; c < columns.size(); ++c) {
    const std::string cleaned = CleanLine(columns[c]);
    // Only a line that is empty as a whole is skipped; an empty column among others reaches Take
    // and fails.
    if (whole && cleaned.empty()) return;  // an empty line
    Take(list, kind, cleaned, {number, whole ? 0 : c + 1});
  }
}

// A row of the tool's own export, which names its kind.
void TakeExportRow(ListFile& list, const std::optional<ExportRow>& row, std::string_view line, std::uint32_t number) {
  if (line.empty()) return;
  // An unreadable row and an unknown kind name both end as no kind, and so in the same error.
  const std::optional<SerialMode> kind = row ? ledger::KindFromName(row->kind) : std::nullopt;
  if (!kind) {
    Fail(list.name, {number, 0},
         "not a row of 'corvane ledger export': '" + ledger::ShownText(line.substr(0, 64)) + "'");
  }
  Take(list, *kind, row->identifier, {number, 0});
}

}  // namespace

ListFile ReadList(const std::string& name, SerialMode kind) {
  ListFile list;
  list.name = name;
  InputFile input = InputFile::Open(name);
  Sha256 digest;
  // The digest sits below the decoder, so it covers the bytes as the file holds them, byte-order
  // mark included.
  TextInput text(name, [&](char* data, std::size_t size) {
    const std::size_t read = input.Read(data, size);
    digest.Update(std::string_view(data, read));
    return read;
  });
  LineReader lines([&text](char* data, std::size_t size) { return text.Read(data, size); });
  ListFormat format = ListFormat::Plain;
  std::vector<std::string_view> columns;
  std::uint32_t number = 0;
  std::string_view line;
  while (lines.Next(line)) {
    ++number;
    if (number == 1) {
      format = FormatOfFirstLine(line);
      // Refused before the length test below, which could otherwise report a long batch row merely
      // as too long.
      if (format == ListFormat::BatchCsv || format == ListFormat::BatchJson) {
        Fail(name, {number, 0}, "a row per batch (ledger export --batches) holds no identifiers to import");
      }
    }
    if (line.find('\0') != std::string_view::npos) Fail(name, {number, 0}, "bad character \\x00");
    if (lines.length() > line.size()) {
      Fail(name, {number, 0}, "too long (" + std::to_string(lines.length()) + " bytes) for an identifier");
    }
    // Only CSV has a header; the first line of a JSON export is already a row.
    if (number == 1 && format == ListFormat::ExportCsv) continue;  // the header
    switch (format) {
      case ListFormat::ExportCsv: TakeExportRow(list, ReadCsvRow(line), line, number); break;
      case ListFormat::ExportJson: TakeExportRow(list, ReadJsonRow(line), line, number); break;
      default: TakePlainLine(list, kind, line, number, columns); break;
    }
  }
  // Finished only after the loop, once the last line has been drawn through the digest.
  list.sha256 = HexOf(digest.Finish());
  return list;
}

}  // namespace corvane::cli
