// Under Wine: paths on network shares (UNC paths, in either slash) and local
// ones, in UTF-8 as the ledger gives them; and the names of the station,
// against the ones that the system puts in the environment of a process
// (COMPUTERNAME, USERNAME).
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "network_share.h"
#include "station_names.h"
#include "text_encoding.h"

namespace corvane {
namespace {

TEST(NetworkShare, UncPathsAndLocalPaths) {
  struct Case {
    std::string path;
    bool network;
  } cases[] = {
      {"\\\\server\\share\\ledger.db", true},
      {"//server/share/ledger.db", true},
      {"\\\\server\\share\\\xe5\xb7\xa5\xe4\xbd\x8d\\ledger.db", true},
      {"\\\\?\\UNC\\server\\share\\ledger.db", true},
      {"ledger.db", false},
      {"C:\\windows\\temp\\ledger.db", false},
      {"C:\\\xe5\xb7\xa5\xe4\xbd\x8d\xe4\xb8\x80\\ledger.db", false},  // a folder not made yet, non-ASCII
      {".", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsOnNetworkShare(c.path), c.network) << c.path;
}

std::string Environment(const wchar_t* name) {
  wchar_t value[256] = {};
  const DWORD size = GetEnvironmentVariableW(name, value, 256);
  return size > 0 && size < 256 ? Utf8FromWide(std::wstring_view(value, size)) : "";
}

TEST(StationNames, ComputerAndUserNameInUtf8) {
  const std::string computer = Environment(L"COMPUTERNAME");
  const std::string user = Environment(L"USERNAME");
  ASSERT_FALSE(computer.empty());
  ASSERT_FALSE(user.empty());
  EXPECT_EQ(HostName(), computer);
  EXPECT_EQ(LoginName(), user);
}

}  // namespace
}  // namespace corvane
