#include <windows.h>

#include <vector>

#include "network_share.h"
#include "text_encoding.h"

namespace corvane {

bool IsNetworkFileSystemType(std::uint64_t) { return false; }

// A path on a mapped network drive or a UNC path: the drive type of the
// volume that holds the full path.
bool IsOnNetworkShare(const std::string& path) {
  const std::wstring wide = WideFromUtf8(path);
  const DWORD needed = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (needed == 0) return false;
  std::vector<wchar_t> full(needed + 1);
  if (GetFullPathNameW(wide.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr) == 0) return false;
  const bool unc = full[0] == L'\\' && full[1] == L'\\';
  std::vector<wchar_t> root(full.size() + 1);
  if (!GetVolumePathNameW(full.data(), root.data(), static_cast<DWORD>(root.size()))) return unc;
  return unc || GetDriveTypeW(root.data()) == DRIVE_REMOTE;
}

}  // namespace corvane
