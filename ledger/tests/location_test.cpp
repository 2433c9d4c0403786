// The names of ledgers: server URIs, passwords masked in messages, UNC paths.
#include <gtest/gtest.h>

#include "location.h"

namespace corvane::ledger {
namespace {

TEST(Location, PasswordsFoundAndMasked) {
  struct Case {
    const char* uri;
    bool has_password;
    const char* masked;
  } cases[] = {
      {"postgresql://db/ledger", false, "postgresql://db/ledger"},
      {"postgresql://ann@db:5432/ledger", false, "postgresql://ann@db:5432/ledger"},
      {"postgresql://ann:secret@db/ledger", true, "postgresql://ann:***@db/ledger"},
      {"postgres://ann:p@ss:w0rd@db/ledger", true, "postgres://ann:***@db/ledger"},
      {"postgresql://ann:@db/ledger", true, "postgresql://ann:***@db/ledger"},
      {"postgresql://db/ledger?password=x&sslmode=require", true,
       "postgresql://db/ledger?password=***&sslmode=require"},
      {"postgresql://db/ledger?sslmode=require&password=x#f", true,
       "postgresql://db/ledger?sslmode=require&password=***#f"},
      {"postgresql://db/ledger?application_name=mypassword=x", false,
       "postgresql://db/ledger?application_name=mypassword=x"},
      {"postgresql://db/ledger?sslpassword=x", false, "postgresql://db/ledger?sslpassword=x"},
      {"postgresql://db:5432/ann:x@y", false, "postgresql://db:5432/ann:x@y"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(UriHasPassword(c.uri), c.has_password) << c.uri;
    EXPECT_EQ(MaskPassword(c.uri), c.masked) << c.uri;
  }
}

TEST(Location, ServersAndSharesByName) {
  EXPECT_TRUE(IsServerLocation("postgresql://db/ledger"));
  EXPECT_TRUE(IsServerLocation("postgres://db/ledger"));
  EXPECT_FALSE(IsServerLocation("ledger.db"));
  EXPECT_FALSE(IsServerLocation("postgresql:ledger.db"));
  EXPECT_FALSE(IsServerLocation("/srv/postgresql://x"));
  EXPECT_TRUE(IsUncPath("\\\\server\\share\\ledger.db"));
  EXPECT_FALSE(IsUncPath("\\\\"));
  EXPECT_FALSE(IsUncPath("C:\\ledger.db"));
  EXPECT_FALSE(IsUncPath("ledger.db"));
#ifdef _WIN32
  EXPECT_TRUE(IsUncPath("//server/share/ledger.db"));
#else
  EXPECT_FALSE(IsUncPath("//srv/ledger.db"));  // the root, on POSIX systems
#endif
}

}  // namespace
}  // namespace corvane::ledger
