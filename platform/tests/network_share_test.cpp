// Network shares by the file system's type (Linux statfs), and the names of
// the station, against the system's own answers.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "network_share.h"
#include "station_names.h"

namespace corvane {
namespace {

TEST(NetworkShare, FileSystemTypes) {
  struct Case {
    std::uint64_t f_type;
    bool network;
  } cases[] = {
      {0x6969, true},       // NFS
      {0x517B, true},       // SMB
      {0xFF534D42, true},   // CIFS
      {0xFE534D42, true},   // SMB2
      {0x00C36400, true},   // Ceph
      {0x01021997, true},   // 9P
      {0xEF53, false},      // ext2/3/4
      {0x01021994, false},  // tmpfs
      {0x58465342, false},  // XFS
      {0x794C7630, false},  // overlayfs
      {0x9123683E, false},  // Btrfs
  };
  for (const Case& c : cases) EXPECT_EQ(IsNetworkFileSystemType(c.f_type), c.network) << std::hex << c.f_type;
}

TEST(NetworkShare, LocalFilesAndFilesYetToBeMade) {
  EXPECT_FALSE(IsOnNetworkShare("."));
  EXPECT_FALSE(IsOnNetworkShare("not-made-yet.db"));
  EXPECT_FALSE(IsOnNetworkShare("/tmp/not-made-yet.db"));
}

std::string CommandOutput(const char* command) {
  std::string text;
  if (FILE* pipe = popen(command, "r")) {
    char buffer[256];
    while (fgets(buffer, sizeof buffer, pipe)) text += buffer;
    pclose(pipe);
  }
  while (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

TEST(StationNames, AsTheSystemTellsThem) {
  EXPECT_EQ(HostName(), CommandOutput("cat /proc/sys/kernel/hostname"));
  EXPECT_EQ(LoginName(), CommandOutput("id -un"));
}

}  // namespace
}  // namespace corvane
