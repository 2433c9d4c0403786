/*
 * Answers one request: Site::Answer checks it, opens the ledger if none is open, and lets Route
 * pick the page by path. The same page functions serve HTML and JSON, told apart by a flag that
 * Route sets from the "/api/" prefix. The open store and the usage cache are kept from one request
 * to the next and dropped together when the ledger fails.
 */
#include "site.h"

#include "page_parts.h"

namespace corvane::cli::serve {
namespace {

// Several refusals share one text; the status number still tells them apart. 500 takes the
// default.
Text StatusText(unsigned status) {
  switch (status) {
    case 400: case 405: case 414: case 421: case 431: return Text::BadRequest;
    case 404: return Text::NotFound;
    default: return Text::Trouble;
  }
}

// The JSON endpoints, for the index at /api.
constexpr std::string_view kEndpoints[] = {"/api/overview", "/api/batches", "/api/batch/ID", "/api/find?ids=ID",
                                           "/api/activity", "/api/downloads"};

}  // namespace

Response ErrorPage(const Context& context, unsigned status, bool json) {
  const std::string_view text = Say(StatusText(status), context.language);
  if (json) {
    // The JSON error is in English whatever the reader's language, so a program sees one fixed
    // text per status.
    Response response = JsonResponse(JsonObject().Number("status", status).Text("error", Say(StatusText(status), Language::English)).Done());
    response.status = status;
    return response;
  }
  Response response = HtmlResponse(context, Text::Title, std::to_string(status), "<p>" + Escape(text) + "</p>");
  response.status = status;
  return response;
}

Site::Site(std::function<std::unique_ptr<ledger::Store>()> open, ListenAddress listen, bool loopback)
    : open_(std::move(open)), listen_(std::move(listen)), loopback_(loopback) {}
Site::~Site() = default;

std::string Site::Where() {
  // Opens the store that Answer will go on using; a failure to open passes to the caller as an
  // exception.
  if (!store_) store_ = open_();
  return store_->Where();
}

Response Site::Route(const Context& context, std::string_view path) {
  bool json = false;
  if (path == "/api") {
    JsonArray endpoints;
    for (const std::string_view endpoint : kEndpoints) endpoints.Add(JsonString(endpoint));
    return JsonResponse(JsonObject().Raw("endpoints", endpoints.Done()).Done());
  }
  if (path.starts_with("/api/")) {
    json = true;
    // Drops "/api" but keeps the slash, so "/api/batches" is matched below as "/batches" with
    // `json` set.
    path.remove_prefix(4);
  }
  // "/overview" exists only under "/api"; without the prefix it falls through to 404.
  if (path == "/" || (json && path == "/overview")) return OverviewPage(context, json);
  if (path == "/batches") return BatchesPage(context, json);
  if (path.starts_with("/batch/")) return BatchPage(context, path.substr(7), json);
  if (path == "/find") return FindPage(context, json);
  if (path == "/activity") return ActivityPage(context, json);
  if (path == "/downloads") return DownloadsPage(context, json);
  if (!json && path.starts_with("/download/")) return Download(context, path.substr(10));
  return ErrorPage(context, 404, json);
}

// The checks run from method to target, and the first that fails decides the status. `trouble` is
// written only when the ledger fails.
Response Site::Answer(const Request& request, std::string& trouble) {
  const Language language = PreferredLanguage(request.accept_language);
  // The pages of refusals need no ledger.
  const auto refuse = [&](unsigned status) {
    Response response{status, "text/plain; charset=utf-8", std::string(Say(StatusText(status), language)) + "\n", {}};
    return response;
  };
  if (request.method != "GET" && request.method != "HEAD") return refuse(405);
  if (!request.has_host || request.host.empty()) return refuse(400);
  // Comes before the target is parsed or the ledger opened, so a request under a foreign name
  // reads no data.
  if (!HostAllowed(request.host, listen_, loopback_)) return refuse(421);
  if (request.target.size() > kMostTargetBytes) return refuse(414);
  const std::optional<Target> target = ParseTarget(request.target);
  if (!target) return refuse(400);
  try {
    if (!store_) store_ = open_();
    const Context context{*store_, store_->Where(), language, *target, usage_};
    return Route(context, target->path);
  } catch (const ledger::LedgerError& error) {
    // The details go to the caller through `trouble`; the client gets just the general text for
    // 500.
    trouble = error.what();
    store_.reset();  // opened again at the next request, its usage counted again
    usage_ = UsageCache{};
    return refuse(500);
  }
}

}  // namespace corvane::cli::serve
