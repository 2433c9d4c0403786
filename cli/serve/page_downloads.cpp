// Downloads: the exports of `corvane ledger export`, byte for byte.
#include <array>
#include <stdexcept>

#include "export_rows.h"
#include "page_parts.h"

namespace corvane::cli::serve {
namespace {

// The largest download held in memory: a larger one is refused, and
// `corvane ledger export` writes it.
constexpr std::size_t kMostDownloadBytes = std::size_t{256} << 20;

// One row describes one export for both the list and the download itself. The name is the last
// part of the link, the key that Download compares and the file name the browser receives, so
// changing it breaks saved links.
struct Export {
  std::string_view name;
  Text text;
  std::string_view format;  // as --format names it
  ledger::ExportFormat profile;
  // Chooses rows by batch, and adds --batches to the command shown, so page and command have to be
  // kept in step.
  bool batches;
  std::string_view type;
};
// Names and formats are joined into links and markup without escaping, so they have to stay plain
// letters, digits, dots and dashes.
constexpr std::array<Export, 6> kExports = {{
    {"identifiers.csv", Text::IdentifiersCsv, "csv", ledger::ExportFormat::Csv, false, "text/csv; charset=utf-8"},
    {"identifiers.json", Text::IdentifiersJson, "json", ledger::ExportFormat::Json, false, "application/x-ndjson"},
    {"batches.csv", Text::BatchesCsv, "csv", ledger::ExportFormat::Csv, true, "text/csv; charset=utf-8"},
    {"batches.json", Text::BatchesJson, "json", ledger::ExportFormat::Json, true, "application/x-ndjson"},
    {"registration-dirbs.csv", Text::Dirbs, "dirbs", ledger::ExportFormat::Dirbs, false, "text/csv; charset=utf-8"},
    {"devices.tsv", Text::TsvDevices, "tsv-devices", ledger::ExportFormat::TsvDevices, false,
     "text/tab-separated-values; charset=utf-8"},
}};

// Thrown by the sink in Download to stop WriteExport midway. Its own type lets the handler tell
// this limit from other runtime errors.
class TooLarge : public std::runtime_error {
 public:
  TooLarge() : std::runtime_error("download too large") {}
};

// A day that cannot be read counts as no day, so the export then has no lower date limit. Callers
// may put the result into a link or a command as it is.
std::string Since(const Target& target) {
  const std::string since = target.Value("since");
  return IsDay(since) ? since : std::string();
}

}  // namespace

Response DownloadsPage(const Context& context, bool json) {
  const std::string since = Since(context.target);
  // Holds its own question mark or is empty, so it can be appended to each link without a further
  // check.
  const std::string query = since.empty() ? std::string() : "?since=" + since;
  if (json) {
    JsonArray files;
    for (const Export& file : kExports) {
      files.Add(JsonObject()
                    .Text("name", file.name)
                    .Text("href", "/download/" + std::string(file.name) + query)
                    .Text("command", "corvane ledger export --format " + std::string(file.format) +
                                         (file.batches ? " --batches" : "") + (since.empty() ? "" : " --since " + since))
                    .Done());
    }
    return JsonResponse(JsonObject().Raw("downloads", files.Done()).Done());
  }
  const Language lang = context.language;
  const auto say = [lang](Text text) { return Escape(Say(text, lang)); };
  std::string body = "<form method=\"get\" action=\"/downloads\"><label>" + say(Text::From) +
                     "<input type=\"date\" name=\"since\" value=\"" + Escape(since) +
                     "\"></label><button type=\"submit\">" + say(Text::Show) + "</button></form><h2>" +
                     say(Text::Exports) + "</h2><ul class=\"files\">";
  for (const Export& file : kExports) {
    body += "<li><a download href=\"/download/" + std::string(file.name) + Escape(query) + "\">" + say(file.text) +
            "</a> <span class=\"muted id\">corvane ledger export --format " + std::string(file.format) +
            (file.batches ? " --batches" : "") + (since.empty() ? "" : " --since " + since) + "</span></li>";
  }
  body += "</ul>";
  return HtmlResponse(context, Text::Downloads, Say(Text::Downloads, lang), body);
}

Response Download(const Context& context, std::string_view name) {
  for (const Export& file : kExports) {
    // The name has to match exactly; when no row matches, the loop ends and the 404 at the bottom
    // answers.
    if (file.name != name) continue;
    ledger::ListFilter filter;
    filter.since = Since(context.target);
    // Only issued batches go into a download; reserved and voided ones are left out for every
    // format.
    filter.status = ledger::Status::Issued;
    const std::vector<ledger::Batch> batches = context.store.List(filter);
    ledger::ExportProfile profile;
    profile.format = file.profile;
    profile.batches = file.batches;
    profile.device_status = "whitelist";
    // The fields are status, type, body and file name, in the order Response declares them. The
    // body starts empty and the sink below fills it.
    Response response{200, std::string(file.type), {}, std::string(file.name)};
    try {
      ledger::WriteExport(batches, profile, [&response](std::string_view bytes) {
        // Checked before the append, so the body never grows past the limit. A body of exactly
        // 268,435,456 bytes (256 << 20) still passes; one byte more throws.
        if (response.body.size() + bytes.size() > kMostDownloadBytes) throw TooLarge();
        response.body += bytes;
      });
    } catch (const TooLarge&) {
      // The part written so far is dropped with the response, so a browser never saves a cut file
      // as if it were whole.
      return ErrorPage(context, 507, false);
    } catch (const ledger::ExportRefusal& refusal) {
      // Say why, as the command does: a MEID batch in an IMEI-only file.
      return Response{409, "text/plain; charset=utf-8", std::string("refused: ") + refusal.what() + "\n", {}};
    }
    return response;
  }
  return ErrorPage(context, 404, false);
}

}  // namespace corvane::cli::serve
