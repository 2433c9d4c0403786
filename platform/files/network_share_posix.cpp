#include <sys/vfs.h>

#include "network_share.h"

namespace corvane {

bool IsNetworkFileSystemType(std::uint64_t f_type) {
  switch (f_type) {
    case 0x6969:      // NFS
    case 0x517B:      // SMB
    case 0xFF534D42:  // CIFS
    case 0xFE534D42:  // SMB2
    case 0x564C:      // NCP
    case 0x5346414F:  // AFS
    case 0x73757245:  // Coda
    case 0x00C36400:  // Ceph
    case 0x01021997:  // 9P
    case 0x47504653:  // GPFS
    case 0x0BD00BD0:  // Lustre
      return true;
    default:
      return false;
  }
}

bool IsOnNetworkShare(const std::string& path) {
  struct statfs info {};
  if (statfs(path.c_str(), &info) == 0) return IsNetworkFileSystemType(static_cast<std::uint64_t>(info.f_type));
  // Not there yet: the folder that will hold it.
  const std::string::size_type slash = path.find_last_of('/');
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  if (statfs(folder.c_str(), &info) == 0) return IsNetworkFileSystemType(static_cast<std::uint64_t>(info.f_type));
  return false;
}

}  // namespace corvane
