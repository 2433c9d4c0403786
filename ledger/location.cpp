#include "location.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>
#include <vector>

#include "text_safety.h"

namespace corvane::ledger {
namespace {

constexpr std::string_view kSchemes[] = {"postgresql://", "postgres://"};
constexpr std::string_view kMask = "***";

bool IsSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A URI query's key as libpq reads it: "%XX" decoded.
std::string PercentDecoded(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() && HexDigit(text[i + 1]) >= 0 && HexDigit(text[i + 2]) >= 0) {
      out += static_cast<char>(HexDigit(text[i + 1]) * 16 + HexDigit(text[i + 2]));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

// A key whose value is a secret, and one that libpq would take as the password.
bool IsSecretKey(std::string_view key) { return Lower(key).ends_with("password"); }
bool IsPasswordKey(std::string_view key) { return Lower(key) == "password"; }

// One key and its value in a location, the value's bytes as written.
struct Setting {
  std::string key;
  std::size_t value_begin = 0;
  std::size_t value_end = 0;
  bool has_value = true;  // false for a URI's key without '='
};

struct Settings {
  std::vector<Setting> settings;
  std::size_t error = std::string_view::npos;  // where the text stops making sense
};

// A key-value string as libpq reads it: "key = value" pairs apart by white
// space; a value in single quotes may hold white space; a backslash takes
// the next character as it is.
Settings KeyValueSettings(std::string_view text) {
  Settings out;
  std::size_t at = 0;
  const auto skip_space = [&] {
    while (at < text.size() && IsSpace(text[at])) ++at;
  };
  for (;;) {
    skip_space();
    if (at == text.size()) return out;
    const std::size_t key_begin = at;
    while (at < text.size() && text[at] != '=' && !IsSpace(text[at])) ++at;
    Setting setting;
    setting.key = text.substr(key_begin, at - key_begin);
    skip_space();
    if (at == text.size() || text[at] != '=') {
      out.error = key_begin;
      return out;
    }
    ++at;
    skip_space();
    setting.value_begin = at;
    if (at < text.size() && text[at] == '\'') {
      for (++at;; ++at) {
        if (at >= text.size()) {  // no closing quote: the key still counts
          setting.value_end = text.size();
          out.error = setting.value_begin;
          out.settings.push_back(std::move(setting));
          return out;
        }
        if (text[at] == '\\') {
          ++at;
        } else if (text[at] == '\'') {
          ++at;
          break;
        }
      }
    } else {
      while (at < text.size() && !IsSpace(text[at])) at += text[at] == '\\' ? 2 : 1;
      at = std::min(at, text.size());
    }
    setting.value_end = at;
    out.settings.push_back(std::move(setting));
  }
}

// A URI's parts that may hold secrets: its user's password and the
// settings of its query.
struct UriParts {
  std::size_t password_begin = std::string_view::npos;  // after the user's ':'
  std::size_t password_end = 0;                         // at the '@'
  std::vector<Setting> settings;
};

UriParts PartsOfUri(std::string_view uri) {
  UriParts parts;
  const std::size_t begin = uri.find("://") + 3;
  // libpq ends the user's part at the first '@' before any '/', whatever
  // else comes before it: the last such '@' is taken here, so that a
  // password holding '@', '?' or '#' is masked whole.
  const std::size_t slash = std::min(uri.find('/', begin), uri.size());
  const std::size_t at = uri.substr(0, slash).rfind('@');
  std::size_t rest = begin;
  if (at != std::string_view::npos && at >= begin) {
    const std::size_t colon = uri.find(':', begin);
    if (colon < at) {
      parts.password_begin = colon + 1;
      parts.password_end = at;
    }
    rest = at + 1;
  }
  const std::size_t query = uri.find('?', rest);
  if (query == std::string_view::npos) return parts;
  for (std::size_t key = query + 1; key <= uri.size();) {
    const std::size_t end = std::min(uri.find('&', key), uri.size());
    const std::size_t eq = std::min(uri.find('=', key), end);
    Setting setting;
    setting.key = PercentDecoded(uri.substr(key, eq - key));
    setting.value_begin = eq < end ? eq + 1 : end;
    setting.value_end = end;
    setting.has_value = eq < end;
    parts.settings.push_back(std::move(setting));
    key = end + 1;
  }
  return parts;
}

// `text` with the values of its secret settings masked, and, past `error`,
// everything.
std::string Masked(std::string_view text, const std::vector<Setting>& settings, std::size_t error) {
  std::string out;
  std::size_t copied = 0;
  for (const Setting& setting : settings) {
    if (!IsSecretKey(setting.key) || !setting.has_value) continue;
    out.append(text.substr(copied, setting.value_begin - copied)).append(kMask);
    copied = setting.value_end;
  }
  if (error == std::string_view::npos) return out.append(text.substr(copied));
  // Past the error, unless a secret's value masked it already.
  if (error >= copied) out.append(text.substr(copied, error - copied)).append(kMask);
  return out;
}

}  // namespace

LocationKind KindOfLocation(std::string_view location) {
  for (const std::string_view scheme : kSchemes) {
    if (location.starts_with(scheme)) return LocationKind::ServerUri;
  }
  return location.find('=') != std::string_view::npos ? LocationKind::ServerKeyValue : LocationKind::File;
}

bool IsServerLocation(std::string_view location) { return KindOfLocation(location) != LocationKind::File; }

bool IsBlankLocation(std::string_view location) {
  for (const char c : location) {
    if (!IsSpace(c)) return false;
  }
  return true;
}

bool UriHasPassword(std::string_view location) {
  switch (KindOfLocation(location)) {
    case LocationKind::File: return false;
    case LocationKind::ServerUri: {
      const UriParts parts = PartsOfUri(location);
      if (parts.password_begin != std::string_view::npos) return true;
      for (const Setting& setting : parts.settings) {
        if (IsPasswordKey(setting.key)) return true;
      }
      return false;
    }
    case LocationKind::ServerKeyValue: {
      const Settings parsed = KeyValueSettings(location);
      for (const Setting& setting : parsed.settings) {
        if (IsPasswordKey(setting.key)) return true;
      }
      // What libpq could not read may hide one: it is refused anyway.
      return parsed.error != std::string_view::npos &&
             Lower(location.substr(parsed.error)).find("password") != std::string::npos;
    }
  }
  return false;
}

std::string MaskPassword(std::string_view location) {
  switch (KindOfLocation(location)) {
    case LocationKind::File: return std::string(location);
    case LocationKind::ServerUri: {
      const UriParts parts = PartsOfUri(location);
      std::vector<Setting> secrets;
      if (parts.password_begin != std::string_view::npos) {
        secrets.push_back({"password", parts.password_begin, parts.password_end});
      }
      secrets.insert(secrets.end(), parts.settings.begin(), parts.settings.end());
      return Masked(location, secrets, std::string_view::npos);
    }
    case LocationKind::ServerKeyValue: {
      const Settings parsed = KeyValueSettings(location);
      return Masked(location, parsed.settings, parsed.error);
    }
  }
  return std::string(location);
}

std::string ShownLocation(std::string_view location) { return ShownText(MaskPassword(location)); }

namespace {

std::filesystem::path PathOf(std::string_view utf8) {
  return std::filesystem::path(std::u8string(reinterpret_cast<const char8_t*>(utf8.data()), utf8.size()));
}

std::string Utf8Of(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(reinterpret_cast<const char*>(text.data()), text.size());
}

}  // namespace

std::string LedgerFilePath(std::string_view file) {
  if (IsUncPath(file)) return std::string(file);  // refused as it is, on every system
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(PathOf(file), error);
  return error ? std::string(file) : Utf8Of(absolute);
}

bool LedgerFileExists(std::string_view file) {
  std::error_code error;
  return std::filesystem::exists(PathOf(file), error);
}

bool IsUncPath(std::string_view path) {
  // "\\server\share" everywhere; "//server/share" names a share on Windows
  // only, as POSIX systems take a leading "//" as the root.
#ifdef _WIN32
  const auto is_separator = [](char c) { return c == '\\' || c == '/'; };
#else
  const auto is_separator = [](char c) { return c == '\\'; };
#endif
  return path.size() > 2 && is_separator(path[0]) && is_separator(path[1]) && !is_separator(path[2]);
}

}  // namespace corvane::ledger
