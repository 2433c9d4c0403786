/*
 * Reshapes dialog settings by plain string edits, keeping no state.
 */
#include "dialog_settings.h"

namespace corvane::app {

std::string FilterList(std::string_view filter) {
  std::string list;
  if (filter.empty()) return list;
  for (char c : filter) list.push_back(c == '|' ? '\0' : c);
  list.push_back('\0');
  list.push_back('\0');
  return list;
}

std::string DefaultExtension(std::string_view setting) {
  // The last period counts: "*.tar.gz" gives "gz", and "*.*" loses its wildcard too and gives "".
  const auto dot = setting.rfind('.');
  if (dot != std::string_view::npos) setting.remove_prefix(dot + 1);
  while (!setting.empty() && setting.front() == '*') setting.remove_prefix(1);
  return std::string(setting);
}

}  // namespace corvane::app
