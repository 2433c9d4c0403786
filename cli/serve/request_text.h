// The parts of a request that the web view reads itself, as pure functions
// of text: the target's path and query, the Host header against the names
// the server listens by, the browser's languages, the listen address and
// the days and identifiers that a query gives. No I/O; every input, however
// malformed, gives an answer.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace corvane::cli::serve {

// %XX decoded (and '+' as a space in a query); nothing for a bad escape or
// a decoded NUL.
std::optional<std::string> PercentDecode(std::string_view text, bool plus_is_space);

// An origin-form target: "/path?query". Nothing unless it starts with '/'
// and decodes.
struct Target {
  std::string path;
  std::vector<std::pair<std::string, std::string>> query;
  // The value of the first `name`, or empty.
  std::string Value(std::string_view name) const;
};
std::optional<Target> ParseTarget(std::string_view target);

// Where the server listens: an IPv4 or IPv6 address, or a name, and a port.
struct ListenAddress {
  std::string host;  // as given, without brackets
  std::uint16_t port = 0;
};
// "ADDR:PORT", "[IPV6]:PORT" or ":PORT" (127.0.0.1); nothing when malformed.
std::optional<ListenAddress> ParseListen(std::string_view text);

// Whether a request's Host header names the server: an IP address (which no
// DNS answer can rebind), the listening name, or "localhost" when the
// server listens on loopback; with the listening port or none.
bool HostAllowed(std::string_view host, const ListenAddress& listen, bool loopback);

enum class Language { English, Chinese };
// The language of the highest weight in an Accept-Language header that the
// view speaks; English for none.
Language PreferredLanguage(std::string_view accept_language);

// "YYYY-MM-DD" with a month 01-12 and a day 01-31.
bool IsDay(std::string_view text);

// A pasted list: the words between spaces, commas, semicolons and line
// ends, at most `most` of them.
std::vector<std::string> Words(std::string_view text, std::size_t most);

}  // namespace corvane::cli::serve
