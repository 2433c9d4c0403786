/*
 * Works out a list's layout from its first line, then picks the identifier and kind out of single
 * rows. The layout decides which row reader the caller needs. JSON rows go through a small parser
 * whose helpers share one cursor, `at`, passed by reference and left behind whatever was consumed.
 * Malformed text gives nullopt, and only the shape of a row is tested here: whether its kind and
 * identifier mean anything is left to the caller.
 */
#include "list_formats.h"

#include <map>

namespace corvane::cli {
namespace {

constexpr std::string_view kCsvHeader = "identifier,kind,batch";
constexpr std::string_view kBatchCsvHeader = "batch,status,kind,";

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

void SkipSpace(std::string_view text, std::size_t& at) {
  while (at < text.size() && IsSpace(text[at])) ++at;
}

// A JSON string at text[at] (its opening quote), decoded; escapes of
// characters past ASCII are kept as '?', as no identifier holds one.
std::optional<std::string> JsonString(std::string_view text, std::size_t& at) {
  if (at >= text.size() || text[at] != '"') return std::nullopt;
  std::string out;
  for (++at; at < text.size(); ++at) {
    const char c = text[at];
    if (c == '"') {
      ++at;
      return out;
    }
    // JSON allows control characters in a string only as escapes, so a raw one refuses the whole
    // row.
    if (static_cast<unsigned char>(c) < 0x20) return std::nullopt;
    if (c != '\\') {
      out += c;
      continue;
    }
    if (++at >= text.size()) return std::nullopt;
    switch (text[at]) {
      case '"': case '\\': case '/': out += text[at]; break;
      case 'b': out += '\b'; break;
      case 'f': out += '\f'; break;
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      case 't': out += '\t'; break;
      case 'u': {
        // The four digits sit at at + 1 to at + 4, so the last of them must still lie inside the
        // text.
        if (at + 4 >= text.size()) return std::nullopt;
        unsigned code = 0;
        for (std::size_t i = 1; i <= 4; ++i) {
          const char h = text[at + i];
          const int digit = h >= '0' && h <= '9' ? h - '0' : h >= 'a' && h <= 'f' ? h - 'a' + 10
                          : h >= 'A' && h <= 'F' ? h - 'A' + 10 : -1;
          if (digit < 0) return std::nullopt;
          code = code * 16 + static_cast<unsigned>(digit);
        }
        out += code < 0x80 ? static_cast<char>(code) : '?';
        // Stops on the last digit; the loop's own ++at then steps past it.
        at += 4;
        break;
      }
      default: return std::nullopt;
    }
  }
  return std::nullopt;
}

// A flat JSON object on one line: its keys and their values (a string's
// text, or any other value as written).
std::optional<std::map<std::string, std::string>> FlatObject(std::string_view text) {
  std::map<std::string, std::string> values;
  std::size_t at = 0;
  SkipSpace(text, at);
  if (at >= text.size() || text[at++] != '{') return std::nullopt;
  SkipSpace(text, at);
  if (at < text.size() && text[at] == '}') {
    ++at;
  } else {
    for (;;) {
      SkipSpace(text, at);
      std::optional<std::string> key = JsonString(text, at);
      SkipSpace(text, at);
      if (!key || at >= text.size() || text[at++] != ':') return std::nullopt;
      SkipSpace(text, at);
      std::string value;
      if (at < text.size() && text[at] == '"') {
        std::optional<std::string> string = JsonString(text, at);
        if (!string) return std::nullopt;
        value = std::move(*string);
      } else {
        // A bare value runs to the next comma, brace or space and is not checked further:
        // {"batch":1} gives "1".
        const std::size_t begin = at;
        while (at < text.size() && text[at] != ',' && text[at] != '}' && !IsSpace(text[at])) ++at;
        if (at == begin) return std::nullopt;
        value = text.substr(begin, at - begin);
      }
      // A repeated key keeps its last value.
      values[std::move(*key)] = std::move(value);
      SkipSpace(text, at);
      if (at < text.size() && text[at] == ',') {
        // Another key must follow, so a comma right before the closing brace is refused when
        // JsonString finds no quote.
        ++at;
        continue;
      }
      if (at < text.size() && text[at] == '}') {
        ++at;
        break;
      }
      return std::nullopt;
    }
  }
  SkipSpace(text, at);
  // Text behind the closing brace refuses the row; this also catches a nested object, whose first
  // '}' is taken for the outer one.
  if (at != text.size()) return std::nullopt;
  return values;
}

}  // namespace

ListFormat FormatOfFirstLine(std::string_view line) {
  // The CSV header is compared whole, so a CR left from a CR LF line end would make it look like a
  // plain list.
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  if (line == kCsvHeader) return ListFormat::ExportCsv;
  if (line.starts_with(kBatchCsvHeader)) return ListFormat::BatchCsv;
  std::size_t at = 0;
  SkipSpace(line, at);
  if (at < line.size() && line[at] == '{') {
    // A batch's row is longer than the reader holds of a line: its start tells.
    const bool batch = line.find("\"identifier\"") == std::string_view::npos &&
                       line.substr(at).starts_with("{\"batch\":");
    // Anything else that opens with a brace, even broken JSON, counts as an export, so ReadJsonRow
    // gets to refuse it.
    return batch ? ListFormat::BatchJson : ListFormat::ExportJson;
  }
  return ListFormat::Plain;
}

std::optional<ExportRow> ReadCsvRow(std::string_view line) {
  const std::size_t first = line.find(',');
  if (first == std::string_view::npos) return std::nullopt;
  const std::size_t second = line.find(',', first + 1);
  if (second == std::string_view::npos) return std::nullopt;
  // In "a,b,c" the commas are at 1 and 3, so the kind is substr(2, 1), "b". Text behind the second
  // comma is ignored.
  return ExportRow{std::string(line.substr(0, first)), std::string(line.substr(first + 1, second - first - 1))};
}

std::optional<ExportRow> ReadJsonRow(std::string_view line) {
  const auto values = FlatObject(line);
  // Both keys are tested first because at() throws on a missing one.
  if (!values || !values->contains("identifier") || !values->contains("kind")) return std::nullopt;
  return ExportRow{values->at("identifier"), values->at("kind")};
}

}  // namespace corvane::cli
