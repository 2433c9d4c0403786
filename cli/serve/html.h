// HTML for the web view: escaping, and the frame every page shares (its
// head with the built-in style sheet, the navigation, the footer).
#pragma once

#include <string>
#include <string_view>

#include "request_text.h"
#include "texts.h"

namespace corvane::cli::serve {

// The text with & < > " ' as character references: safe in element
// content and in quoted attribute values.
std::string Escape(std::string_view text);

// A query string's value: every byte but letters, digits and -._~ as %XX.
std::string UrlEncode(std::string_view text);

// The whole page: `title`, the navigation with `current` marked, `body`
// (already HTML), and the ledger's location in the footer, escaped.
std::string Page(Language language, Text current, std::string_view title, std::string_view body,
                 std::string_view where);

}  // namespace corvane::cli::serve
