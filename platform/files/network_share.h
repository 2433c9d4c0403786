// Whether a file lies on a network share (NFS, SMB/CIFS and the like),
// where file locking cannot be trusted.
#pragma once

#include <cstdint>
#include <string>

namespace corvane {

// True when `path`, or the folder that would hold it when it does not exist
// yet, is on a network file system. False when that cannot be told.
bool IsOnNetworkShare(const std::string& path);

// Linux: true for the statfs(2) f_type of a network file system.
bool IsNetworkFileSystemType(std::uint64_t f_type);

}  // namespace corvane
