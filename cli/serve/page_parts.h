// What the pages share: their responses, numbers and a batch's fields as
// HTML and as JSON.
#pragma once

#include <string>
#include <string_view>

#include "batch.h"
#include "html.h"
#include "json_text.h"
#include "pages.h"

namespace corvane::cli::serve {

Response HtmlResponse(const Context& context, Text current, std::string_view title, std::string_view body);
Response JsonResponse(std::string body);

// A status in the browser's language, in its colour.
std::string StatusCell(ledger::Status status, Language language);
Text StatusText(ledger::Status status);

// A batch's fields as one JSON object (names as `ledger export --batches`
// gives them, with start and reason).
std::string BatchJson(const ledger::Batch& batch);

// <td> with a number, right-aligned; <td> with an identifier.
std::string NumberCell(std::int64_t value);
std::string IdCell(std::string_view identifier);

// The link to one batch.
std::string BatchLink(std::int64_t id);

}  // namespace corvane::cli::serve
