#include <windows.h>

#include <vector>

#include "network_share.h"

namespace corvane {

bool IsNetworkFileSystemType(std::uint64_t) { return false; }

// A path on a mapped network drive or a UNC path: the drive type of the
// volume that holds the full path.
bool IsOnNetworkShare(const std::string& path) {
  std::vector<char> full(MAX_PATH * 4);
  if (GetFullPathNameA(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr) == 0) return false;
  std::vector<char> root(full.size());
  if (!GetVolumePathNameA(full.data(), root.data(), static_cast<DWORD>(root.size()))) {
    return full[0] == '\\' && full[1] == '\\';
  }
  return GetDriveTypeA(root.data()) == DRIVE_REMOTE;
}

}  // namespace corvane
