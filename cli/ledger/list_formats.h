// The rows of `corvane ledger export`, read back for `ledger import`: a CSV
// file under the header "identifier,kind,batch", or JSON lines with the keys
// "identifier" and "kind". The batch exports (--batches) are told apart, so
// that they are refused rather than read as lists.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace corvane::cli {

enum class ListFormat { Plain, ExportCsv, ExportJson, BatchCsv, BatchJson };

// The format that a list's first line (behind any byte-order mark) shows.
//
//   "identifier,kind,batch"           -> ExportCsv
//   "batch,status,kind,first,..."     -> BatchCsv
//   "{\"identifier\":\"3514...\", ..." -> ExportJson
//   "{\"batch\":1,\"status\":...}"     -> BatchJson
//   "351458050000012"                 -> Plain
ListFormat FormatOfFirstLine(std::string_view line);

// One identifier row of an export: the identifier and its kind's name, as
// written. Nothing for a row that is no such row.
struct ExportRow {
  std::string identifier;
  std::string kind;
};
std::optional<ExportRow> ReadCsvRow(std::string_view line);
std::optional<ExportRow> ReadJsonRow(std::string_view line);

}  // namespace corvane::cli
