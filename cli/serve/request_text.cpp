/*
 * Turns the raw text of a web request, and of the listen option, into checked values. ParseListen
 * and HostAllowed both cut their text with SplitHostPort and read the number with Port, so an
 * address follows the same rules in both places. ParseTarget cuts the target first and then runs
 * each piece through PercentDecode. Nothing is kept between calls, and malformed text comes back
 * as an empty optional, false or a default.
 */
#include "request_text.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace corvane::cli::serve {
namespace {

// The -1 for any other character lets callers test the sign: PercentDecode refuses the escape,
// IsIpv6 the character.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string Lower(std::string_view text) {
  std::string out(text);
  // The cast is needed because tolower is undefined for negative values, which a plain char above
  // 0x7F can have.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// Takes one part per round, up to the next dot, and needs exactly four. A trailing dot leaves an
// empty last part, so "127.0.0.1." fails; "127.1" fails with two parts.
bool IsIpv4(std::string_view text) {
  int parts = 0;
  while (true) {
    const std::size_t dot = text.find('.');
    const std::string_view part = text.substr(0, dot);
    unsigned value = 256;
    const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
    // from_chars stops at the first non-digit without an error, so "12x" is caught only by
    // comparing `end` with the part's end.
    if (part.empty() || part.size() > 3 || error != std::errc() || end != part.data() + part.size() || value > 255) {
      return false;
    }
    ++parts;
    if (dot == std::string_view::npos) break;
    text.remove_prefix(dot + 1);
  }
  return parts == 4;
}

// Judges by length and characters. The colon is required because a word such as "face" is made of
// hex digits alone.
bool IsIpv6(std::string_view text) {
  if (text.size() < 2 || text.size() > 45) return false;
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return HexValue(c) >= 0 || c == ':' || c == '.'; }) &&
         text.find(':') != std::string_view::npos;
}

// Leading zeros pass while the text fits in five characters: "08080" gives 8080. 0 is a valid
// result, and 65536 is refused before the cast could wrap it to 0.
std::optional<std::uint16_t> Port(std::string_view text) {
  unsigned value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || text.size() > 5 || error != std::errc() || end != text.data() + text.size() || value > 65535) {
    return std::nullopt;
  }
  return static_cast<std::uint16_t>(value);
}

// "host:port" or "[v6]:port" or a host alone: the host and the port's text.
std::optional<std::pair<std::string_view, std::string_view>> SplitHostPort(std::string_view text) {
  // Both views point into `text`, so they last only as long as its buffer. An empty second view
  // means no port, whether the colon is absent or ends the text.
  if (text.starts_with('[')) {
    const std::size_t close = text.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    const std::string_view rest = text.substr(close + 1);
    if (!rest.empty() && !rest.starts_with(':')) return std::nullopt;
    // For "[::1]:80" the bracket closes at index 4, so substr(1, 3) gives "::1", and the rest
    // loses its colon to give "80".
    return std::pair{text.substr(1, close - 1), rest.empty() ? rest : rest.substr(1)};
  }
  const std::size_t colon = text.rfind(':');
  if (colon == std::string_view::npos) return std::pair{text, std::string_view{}};
  if (text.find(':') != colon) return std::nullopt;  // an IPv6 address needs brackets
  return std::pair{text.substr(0, colon), text.substr(colon + 1)};
}

}  // namespace

// Makes one pass, so decoded text is not decoded again: "%2541" gives "%41". An escaped plus,
// "%2B", stays a plus even with `plus_is_space`, since that branch looks at the raw character.
std::optional<std::string> PercentDecode(std::string_view text, bool plus_is_space) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '%') {
      // Both digits must be there: in "a%4" the escape is at 1, and 1 + 2 >= 3 refuses it.
      if (i + 2 >= text.size()) return std::nullopt;
      const int high = HexValue(text[i + 1]);
      const int low = HexValue(text[i + 2]);
      if (high < 0 || low < 0) return std::nullopt;
      c = static_cast<char>(high * 16 + low);
      i += 2;
    } else if (c == '+' && plus_is_space) {
      c = ' ';
    }
    // Stands after both branches, so a raw NUL is refused as well as "%00".
    if (c == '\0') return std::nullopt;
    out += c;
  }
  return out;
}

// A key given without a value and a missing key both give an empty string; telling them apart
// takes a search of `query`.
std::string Target::Value(std::string_view name) const {
  for (const auto& [key, value] : query) {
    if (key == name) return value;
  }
  return {};
}

// The target is cut at '?', '&' and '=' before anything is decoded, so an escaped "%26" or "%3D"
// stays inside its key or value. One bad escape refuses the whole target.
std::optional<Target> ParseTarget(std::string_view target) {
  if (!target.starts_with('/')) return std::nullopt;
  const std::size_t question = target.find('?');
  std::optional<std::string> path = PercentDecode(target.substr(0, question), false);
  if (!path) return std::nullopt;
  Target parsed;
  parsed.path = std::move(*path);
  if (question == std::string_view::npos) return parsed;
  std::string_view query = target.substr(question + 1);
  // Cut off before the pairs are read, or the fragment would end up in the last value.
  if (const std::size_t hash = query.find('#'); hash != std::string_view::npos) query = query.substr(0, hash);
  while (!query.empty()) {
    const std::size_t amp = query.find('&');
    const std::string_view pair = query.substr(0, amp);
    // Moves past this pair before looking at it, so that the `continue` below still makes
    // progress.
    query = amp == std::string_view::npos ? std::string_view{} : query.substr(amp + 1);
    if (pair.empty()) continue;
    const std::size_t equals = pair.find('=');
    std::optional<std::string> key = PercentDecode(pair.substr(0, equals), true);
    // Without '=' the value is empty; with several, the first one splits, so "a=b=c" gives "a" and
    // "b=c".
    std::optional<std::string> value =
        PercentDecode(equals == std::string_view::npos ? std::string_view{} : pair.substr(equals + 1), true);
    if (!key || !value) return std::nullopt;
    parsed.query.emplace_back(std::move(*key), std::move(*value));
  }
  return parsed;
}

std::optional<ListenAddress> ParseListen(std::string_view text) {
  const auto split = SplitHostPort(text);
  if (!split || split->second.empty()) return std::nullopt;
  const std::optional<std::uint16_t> port = Port(split->second);
  if (!port) return std::nullopt;
  ListenAddress listen{std::string(split->first.empty() ? "127.0.0.1" : split->first), *port};
  // A colon is not in this set, so an IPv6 host fails here and has to pass IsIpv6 instead.
  const bool name = std::all_of(listen.host.begin(), listen.host.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.';
  });
  if (!name && !IsIpv6(listen.host)) return std::nullopt;
  return listen;
}

// The port is settled first, then the name. A bracketed host must read as IPv6, and any dotted
// IPv4 address passes, whichever address the server listens on; other names are compared without
// regard to case.
bool HostAllowed(std::string_view host, const ListenAddress& listen, bool loopback) {
  host = Trim(host);
  const auto split = SplitHostPort(host);
  if (!split || split->first.empty()) return false;
  if (!split->second.empty()) {
    const std::optional<std::uint16_t> port = Port(split->second);
    if (!port || *port != listen.port) return false;
  } else if (listen.port != 80) {
    // No port in the header means 80, the default of HTTP, so it fits only a server listening
    // there.
    return false;
  }
  const std::string name = Lower(split->first);
  if (host.starts_with('[')) return IsIpv6(name);
  if (IsIpv4(name)) return true;
  return name == Lower(listen.host) || (loopback && name == "localhost");
}

Language PreferredLanguage(std::string_view accept_language) {
  double best = 0;
  Language language = Language::English;
  while (!accept_language.empty()) {
    const std::size_t comma = accept_language.find(',');
    std::string_view item = accept_language.substr(0, comma);
    accept_language = comma == std::string_view::npos ? std::string_view{} : accept_language.substr(comma + 1);
    double weight = 1;
    if (const std::size_t semicolon = item.find(';'); semicolon != std::string_view::npos) {
      std::string_view parameter = Trim(item.substr(semicolon + 1));
      item = item.substr(0, semicolon);
      if (parameter.starts_with("q=")) {
        parameter.remove_prefix(2);
        weight = 0;
        const auto [end, error] = std::from_chars(parameter.data(), parameter.data() + parameter.size(), weight);
        // A weight that does not parse or lies outside 0 to 1 becomes 0, which takes the item out
        // of the choice.
        if (error != std::errc() || weight < 0 || weight > 1) weight = 0;
      }
    }
    const std::string tag = Lower(Trim(item));
    const bool chinese = tag == "zh" || tag.starts_with("zh-");
    const bool english = tag == "en" || tag.starts_with("en-") || tag == "*";
    // `best` starts at 0 and the comparison is strict, so "q=0" never wins and the earlier of two
    // equal weights stays.
    if ((chinese || english) && weight > best) {
      best = weight;
      language = chinese ? Language::Chinese : Language::English;
    }
  }
  return language;
}

bool IsDay(std::string_view text) {
  // The length is tested first, so the fixed indexes here and below stay inside the text.
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
  for (const std::size_t i : {0, 1, 2, 3, 5, 6, 8, 9}) {
    if (text[i] < '0' || text[i] > '9') return false;
  }
  const int month = (text[5] - '0') * 10 + (text[6] - '0');
  const int day = (text[8] - '0') * 10 + (text[9] - '0');
  return month >= 1 && month <= 12 && day >= 1 && day <= 31;
}

std::vector<std::string> Words(std::string_view text, std::size_t most) {
  std::vector<std::string> words;
  std::size_t i = 0;
  // Stops once `most` words are held and leaves the rest of the text unread.
  while (i < text.size() && words.size() < most) {
    const auto separator = [](char c) { return c == ' ' || c == ',' || c == ';' || c == '\r' || c == '\n' || c == '\t'; };
    while (i < text.size() && separator(text[i])) ++i;
    const std::size_t start = i;
    while (i < text.size() && !separator(text[i])) ++i;
    // Separators at the end of the text leave `start` equal to `i`, which must not add an empty
    // word.
    if (i > start) words.emplace_back(text.substr(start, i - start));
  }
  return words;
}

}  // namespace corvane::cli::serve
