/*
 * Asks the system for the host and login names, with "unknown" as the answer when nothing usable
 * comes back.
 */
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "station_names.h"

namespace corvane {

std::string HostName() {
  // gethostname may leave a truncated name unterminated; the zeroed last byte, withheld from it,
  // then ends the text.
  char name[256] = {};
  if (gethostname(name, sizeof name - 1) != 0 || name[0] == '\0') return "unknown";
  return name;
}

std::string LoginName() {
  passwd entry{};
  passwd* found = nullptr;
  std::vector<char> buffer(16384);
  if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr) {
    return found->pw_name;
  }
  if (const char* user = std::getenv("USER"); user != nullptr && *user != '\0') return user;
  return "unknown";
}

}  // namespace corvane
