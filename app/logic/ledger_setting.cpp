// The ledger setting of Corvane.ini; see ledger_setting.h.
#include "ledger_setting.h"

#include <algorithm>
#include <cctype>

namespace corvane::app {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

std::string_view Trim(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

// Only `name` is lowered, so a `key` with a capital letter would never match.
bool IsKey(std::string_view name, std::string_view key) {
  return name.size() == key.size() && std::equal(name.begin(), name.end(), key.begin(), [](char a, char b) {
           return std::tolower(static_cast<unsigned char>(a)) == b;
         });
}

std::string_view Unquote(std::string_view value) {
  // The size check keeps a single quote character from counting as both the opening and the
  // closing one.
  if (value.size() >= 2 && value.front() == '"' && value.back() == '"') return value.substr(1, value.size() - 2);
  return value;
}

}  // namespace

std::optional<std::string> IniValue(std::string_view ini, std::string_view key) {
  if (ini.starts_with(kByteOrderMark)) ini.remove_prefix(kByteOrderMark.size());
  while (!ini.empty()) {
    const std::size_t end = ini.find('\n');
    std::string_view line = ini.substr(0, end);
    // The line is taken off before any `continue`, so the loop moves on even for skipped lines; a
    // last line without LF empties the text.
    ini.remove_prefix(end == std::string_view::npos ? ini.size() : end + 1);
    // The CR has to go before Trim, which strips only spaces and tabs and would stop at it.
    if (line.ends_with('\r')) line.remove_suffix(1);
    line = Trim(line);
    if (line.empty() || line.front() == ';' || line.front() == '#') continue;
    // Splits at the first equals sign, so later ones, as in a URI's options, stay in the value.
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos || !IsKey(Trim(line.substr(0, equals)), key)) continue;
    const std::string_view value = Unquote(Trim(line.substr(equals + 1)));
    // The first matching line decides even when it is empty: the search ends here and a later line
    // with the same key is not read.
    if (value.empty()) return std::nullopt;
    return std::string(value);
  }
  return std::nullopt;
}

std::optional<std::string> IniLedger(std::string_view ini) { return IniValue(ini, "ledger"); }

std::optional<std::string> LedgerSetting(std::string_view machine_ini, std::string_view user_ini) {
  if (auto user = IniLedger(user_ini)) return user;
  return IniLedger(machine_ini);
}

}  // namespace corvane::app
