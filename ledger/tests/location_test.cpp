// The names of ledgers: server URIs, passwords masked in messages, UNC paths.
#include <gtest/gtest.h>

#include "location.h"

namespace corvane::ledger {
namespace {

// Detecting and masking answer different questions: an sslpassword is masked but does not count as
// a password. The user's password runs from the first ':' after the name to the last '@' before
// the path, so p@ss:w0rd is hidden whole. A ':' before a port or inside the path starts no
// password.
TEST(Location, PasswordsFoundAndMasked) {
  struct Case {
    const char* uri;
    bool has_password;
    // Equal to uri where there is nothing to hide. Otherwise the mask is three asterisks whatever
    // the length, and even an empty password, as in ann:@db, gets it.
    const char* masked;
  } cases[] = {
      {"postgresql://db/ledger", false, "postgresql://db/ledger"},
      {"postgresql://ann@db:5432/ledger", false, "postgresql://ann@db:5432/ledger"},
      {"postgresql://ann:secret@db/ledger", true, "postgresql://ann:***@db/ledger"},
      {"postgres://ann:p@ss:w0rd@db/ledger", true, "postgres://ann:***@db/ledger"},
      {"postgresql://ann:@db/ledger", true, "postgresql://ann:***@db/ledger"},
      {"postgresql://db/ledger?password=x&sslmode=require", true,
       "postgresql://db/ledger?password=***&sslmode=require"},
      {"postgresql://db/ledger?sslmode=require&password=x#f", true,  // libpq's password is "x#f"
       "postgresql://db/ledger?sslmode=require&password=***"},
      {"postgresql://db/ledger?application_name=mypassword=x", false,
       "postgresql://db/ledger?application_name=mypassword=x"},
      {"postgresql://db/ledger?sslpassword=x", false, "postgresql://db/ledger?sslpassword=***"},
      {"postgresql://db:5432/ann:x@y", false, "postgresql://db:5432/ann:x@y"},
  };
  // Both functions see the same text, so a row shows where their answers part.
  for (const Case& c : cases) {
    EXPECT_EQ(UriHasPassword(c.uri), c.has_password) << c.uri;
    EXPECT_EQ(MaskPassword(c.uri), c.masked) << c.uri;
  }
}

// A server needs the scheme together with "://" at the very start: a scheme with a bare colon, or
// one further along in a path, still names a file.
TEST(Location, ServersAndSharesByName) {
  EXPECT_TRUE(IsServerLocation("postgresql://db/ledger"));
  EXPECT_TRUE(IsServerLocation("postgres://db/ledger"));
  EXPECT_FALSE(IsServerLocation("ledger.db"));
  EXPECT_FALSE(IsServerLocation("postgresql:ledger.db"));
  EXPECT_FALSE(IsServerLocation("/srv/postgresql://x"));
  // The literal's doubled backslashes stand for single ones: the path is \\server\share\ledger.db.
  EXPECT_TRUE(IsUncPath("\\\\server\\share\\ledger.db"));
  // Two backslashes with no server name after them are not enough.
  EXPECT_FALSE(IsUncPath("\\\\"));
  EXPECT_FALSE(IsUncPath("C:\\ledger.db"));
  EXPECT_FALSE(IsUncPath("ledger.db"));
#ifdef _WIN32
  // Windows takes forward slashes as separators too, so the same path counts as a share there and
  // as a local one elsewhere.
  EXPECT_TRUE(IsUncPath("//server/share/ledger.db"));
#else
  EXPECT_FALSE(IsUncPath("//srv/ledger.db"));  // the root, on POSIX systems
#endif
}

// Every way that a server's location can carry a secret: each is found
// (refused when libpq would take it as the password) and masked.
TEST(Location, HiddenPasswordKeysFoundAndMasked) {
  struct Case {
    // Unlike in the first table, the text may be a key-value string or a plain file name.
    const char* location;
    // True only for the key password itself, in any case and after percent-decoding, even when it
    // has no value. Text that breaks the key-value syntax can be masked without counting as a
    // password, as in "host=db s3cret".
    bool has_password;
    const char* masked;
  } cases[] = {
      // URIs: query keys percent-decoded, in any case; sslpassword masked.
      {"postgresql://db/ledger?%70assword=s3cret", true, "postgresql://db/ledger?%70assword=***"},
      {"postgresql://db/ledger?pass%77ord=s3cret&x=1", true, "postgresql://db/ledger?pass%77ord=***&x=1"},
      {"postgresql://db/ledger?%50%41%53%53%57%4F%52%44=s3cret", true, "postgresql://db/ledger?%50%41%53%53%57%4F%52%44=***"},
      {"postgresql://db/ledger?PassWord=s3cret", true, "postgresql://db/ledger?PassWord=***"},
      {"postgresql://db/ledger?sslmode=require&SSLPassword=k3y", false, "postgresql://db/ledger?sslmode=require&SSLPassword=***"},
      {"postgresql://db/ledger?ssl%70assword=k3y&password=s3cret", true, "postgresql://db/ledger?ssl%70assword=***&password=***"},
      {"postgresql://db/ledger?password", true, "postgresql://db/ledger?password"},  // no value to hide
      {"postgresql://db/ledger?password=s3cret&password=again", true, "postgresql://db/ledger?password=***&password=***"},
      // The user's password ends at libpq's '@', whatever it holds.
      {"postgresql://ann:pa?ss@db/ledger", true, "postgresql://ann:***@db/ledger"},
      {"postgresql://ann:pa#ss@db/ledger", true, "postgresql://ann:***@db/ledger"},
      {"postgresql://ann:s3cret@db", true, "postgresql://ann:***@db"},
      {"postgresql://ann@db/ledger?user=x:y", false, "postgresql://ann@db/ledger?user=x:y"},
      // Key-value strings, as libpq reads them.
      {"host=db dbname=ledger", false, "host=db dbname=ledger"},
      {"host=db password=s3cret dbname=ledger", true, "host=db password=*** dbname=ledger"},
      {"host=db password = s3cret", true, "host=db password = ***"},
      {"host=db password='s3 cret' dbname=x", true, "host=db password=*** dbname=x"},
      {"host=db password='it\\'s' dbname=x", true, "host=db password=*** dbname=x"},
      {"host=db password=s3\\ cret dbname=x", true, "host=db password=*** dbname=x"},
      {"host=db PASSWORD=s3cret", true, "host=db PASSWORD=***"},
      {"host=db sslpassword=k3y", false, "host=db sslpassword=***"},
      {"host=db password=", true, "host=db password=***"},
      // What libpq cannot read is masked from where it goes wrong.
      {"host=db password='s3cret", true, "host=db password=***"},
      {"host=db s3cret", false, "host=db ***"},
      {"host=db password s3cret", true, "host=db ***"},
      // Texts that merely look alike.
      {"host=db application_name=mypassword", false, "host=db application_name=mypassword"},
      {"host=db passfile=/etc/corvane/pgpass", false, "host=db passfile=/etc/corvane/pgpass"},
      {"ledger.db", false, "ledger.db"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(UriHasPassword(c.location), c.has_password) << c.location;
    EXPECT_EQ(MaskPassword(c.location), c.masked) << c.location;
    // A second check that does not rely on the expected text: secrets in this table that contain
    // s3 or k3y must not leave that fragment behind, even if a row's masked column were mistyped.
    EXPECT_EQ(MaskPassword(c.location).find("s3"), std::string::npos) << c.location;
    EXPECT_EQ(MaskPassword(c.location).find("k3y"), std::string::npos) << c.location;
  }
}

// What a location names: libpq's rule for connection strings, and blank ones.
TEST(Location, KindsOfLocation) {
  struct Case {
    const char* location;
    LocationKind kind;
    // Kept apart from the kind, because a blank text is classed as a file: a caller that looks at
    // the kind alone would take it for a file name.
    bool blank;
  } cases[] = {
      {"", LocationKind::File, true},
      {" ", LocationKind::File, true},
      {" \t\r\n", LocationKind::File, true},
      {"ledger.db", LocationKind::File, false},
      {" ledger.db", LocationKind::File, false},
      {"../ledgers/ledger.db", LocationKind::File, false},
      {"C:\\Corvane\\ledger.db", LocationKind::File, false},
      {"postgresql://db/ledger", LocationKind::ServerUri, false},
      {"postgres://db/ledger", LocationKind::ServerUri, false},
      {"host=db dbname=ledger", LocationKind::ServerKeyValue, false},
      {"dbname=ledger", LocationKind::ServerKeyValue, false},
      {"ledger=1.db", LocationKind::ServerKeyValue, false},  // libpq's rule: never a file
      {"postgresql:ledger.db", LocationKind::File, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(KindOfLocation(c.location), c.kind) << c.location;
    // Ties the two functions together: both server kinds, URI and key-value, have to count as a
    // server, and a file must not.
    EXPECT_EQ(IsServerLocation(c.location), c.kind != LocationKind::File) << c.location;
    // Blank means nothing but white space, or nothing at all; a leading space before a name does
    // not make it blank.
    EXPECT_EQ(IsBlankLocation(c.location), c.blank) << c.location;
  }
  // Masking and escaping both apply. The bytes 0x1B and 0x07 would let a terminal read the text
  // between them as a command to set its title; each comes out as four visible characters, such as
  // \x1B. In the literal, the ']' ends the hexadecimal escape.
  EXPECT_EQ(ShownLocation("host=db password=x application_name=\x1B]0;t\x07"),
            "host=db password=*** application_name=\\x1B]0;t\\x07");
}

}  // namespace
}  // namespace corvane::ledger
