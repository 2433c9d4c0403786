// The web view's pages and their data. Each page is HTML for a browser and,
// asked with json = true, the same data as JSON for other tools.
#pragma once

#include <string>
#include <string_view>

#include "request_text.h"
#include "store.h"
#include "usage.h"

namespace corvane::cli::serve {

struct Response {
  unsigned status = 200;
  std::string type = "text/html; charset=utf-8";
  std::string body;
  std::string filename;  // a download's name (Content-Disposition), or empty
};

// The usage of the ledger as it was with `events` events: counting it
// reads every batch, and it changes only with a new event.
struct UsageCache {
  std::int64_t events = -1;
  std::vector<ledger::PrefixUsage> usages;
};

// What every page reads: the ledger, where it is (password masked), the
// browser's language and the request's target, and the usage cache.
struct Context {
  ledger::Store& store;
  std::string where;
  Language language = Language::English;
  const Target& target;
  UsageCache& usage;
};

Response OverviewPage(const Context& context, bool json);
Response BatchesPage(const Context& context, bool json);
Response BatchPage(const Context& context, std::string_view id, bool json);
Response FindPage(const Context& context, bool json);
Response ActivityPage(const Context& context, bool json);
Response DownloadsPage(const Context& context, bool json);
// One of the downloads by its name; status 404 for another name.
Response Download(const Context& context, std::string_view name);

// The page for a status other than 200, in the browser's language, or the
// same as JSON ({"error": ...}).
Response ErrorPage(const Context& context, unsigned status, bool json);

}  // namespace corvane::cli::serve
