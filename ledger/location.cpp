#include "location.h"

namespace corvane::ledger {
namespace {

constexpr std::string_view kSchemes[] = {"postgresql://", "postgres://"};

// The authority of a URI (between "://" and the next '/', '?' or '#').
std::string_view::size_type AuthorityEnd(std::string_view uri, std::string_view::size_type begin) {
  const auto end = uri.find_first_of("/?#", begin);
  return end == std::string_view::npos ? uri.size() : end;
}

bool IsPasswordKey(std::string_view query, std::string_view::size_type key) {
  return query.substr(key).starts_with("password=") && (key == 0 || query[key - 1] == '?' || query[key - 1] == '&');
}

}  // namespace

bool IsServerLocation(std::string_view location) {
  for (const std::string_view scheme : kSchemes) {
    if (location.starts_with(scheme)) return true;
  }
  return false;
}

std::string MaskPassword(std::string_view uri) {
  std::string out;
  std::string_view::size_type begin = uri.find("://");
  if (begin == std::string_view::npos) return std::string(uri);
  begin += 3;
  const auto end = AuthorityEnd(uri, begin);
  const std::string_view authority = uri.substr(begin, end - begin);
  out.append(uri.substr(0, begin));
  // user:password@host: the last '@' ends the user information.
  if (const auto at = authority.rfind('@'); at != std::string_view::npos) {
    const std::string_view user_info = authority.substr(0, at);
    if (const auto colon = user_info.find(':'); colon != std::string_view::npos) {
      out.append(user_info.substr(0, colon + 1)).append("***");
    } else {
      out.append(user_info);
    }
    out.append(authority.substr(at));
  } else {
    out.append(authority);
  }
  const std::string_view rest = uri.substr(end);
  for (std::string_view::size_type i = 0; i < rest.size();) {
    if ((rest[i] == '?' || rest[i] == '&') && IsPasswordKey(rest, i + 1)) {
      out.append(rest.substr(i, 1 + 9)).append("***");
      i += 1 + 9;
      while (i < rest.size() && rest[i] != '&' && rest[i] != '#') ++i;
      continue;
    }
    out.push_back(rest[i++]);
  }
  return out;
}

bool UriHasPassword(std::string_view uri) {
  const auto begin = uri.find("://");
  if (begin == std::string_view::npos) return false;
  const auto end = AuthorityEnd(uri, begin + 3);
  const std::string_view authority = uri.substr(begin + 3, end - begin - 3);
  const auto at = authority.rfind('@');
  if (at != std::string_view::npos && authority.substr(0, at).find(':') != std::string_view::npos) return true;
  const std::string_view rest = uri.substr(end);
  for (std::string_view::size_type i = 0; i < rest.size(); ++i) {
    if ((rest[i] == '?' || rest[i] == '&') && IsPasswordKey(rest, i + 1)) return true;
  }
  return false;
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
