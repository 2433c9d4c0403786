/*
 * Checks the reading of the ledger setting with two tables, one for a single INI text and one for
 * the machine's and the user's texts together. Each table has one test that walks its rows and
 * compares the optional result, so a new case needs only a new row. The texts are literals, and no
 * file is opened.
 */
#include "ledger_setting.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

namespace corvane::app {
namespace {

// One INI text and the ledger it should give; nullopt means that the text sets none. `ini` is a
// view, so a row must point at storage that outlives the table, as literals do.
struct IniCase {
  const char* what;
  std::string_view ini;
  std::optional<std::string> ledger;
};

// Some rows depend on the order of steps in IniValue. Blanks are trimmed before the quotes come
// off, so those inside the quotes survive. In the lone CR row the whole text is one line whose key
// is "x", so its "ledger=" is just part of that value.
const IniCase kIniCases[] = {
    {"no file text", "", std::nullopt},
    {"a path", "ledger=D:\\Ledger\\corvane.sqlite\r\n", "D:\\Ledger\\corvane.sqlite"},
    {"a URI", "ledger=postgresql://corvane@db.factory:5432/ledger?connect_timeout=5\n",
     "postgresql://corvane@db.factory:5432/ledger?connect_timeout=5"},
    {"in a section, among other keys", "[Corvane]\r\ncolumns=3\r\nLedger=a.sqlite\r\nother=1\r\n", "a.sqlite"},
    {"the key in any case", "LEDGER=a.sqlite", "a.sqlite"},
    {"the last line without an end", "x=1\nledger=a.sqlite", "a.sqlite"},
    {"spaces and tabs around key and value", " \tledger \t= \t C:\\My Ledger\\a.sqlite \t\r\n",
     "C:\\My Ledger\\a.sqlite"},
    {"one blank after the key and after the value", "ledger =a.sqlite \r\n", "a.sqlite"},
    {"three blanks after the value", "ledger=a.sqlite \t \n", "a.sqlite"},
    {"a quoted value", "ledger=\" C:\\My Ledger\\a.sqlite \"\r\n", " C:\\My Ledger\\a.sqlite "},
    {"a lone quote stays", "ledger=\"a.sqlite\n", "\"a.sqlite"},
    {"a byte-order mark", "\xEF\xBB\xBFledger=a.sqlite\r\n", "a.sqlite"},
    {"GBK bytes of the path as they are", "ledger=D:\\\xD5\xCB\xB2\xE1\\a.sqlite\r\n",
     "D:\\\xD5\xCB\xB2\xE1\\a.sqlite"},
    {"an equals sign in the value", "ledger=postgresql:///ledger?options=-c%20x=1\n",
     "postgresql:///ledger?options=-c%20x=1"},
    {"the first of two lines", "ledger=a.sqlite\nledger=b.sqlite\n", "a.sqlite"},
    {"an empty value", "ledger=\r\n", std::nullopt},
    {"an empty value, quoted", "ledger=\"\"\r\n", std::nullopt},
    {"an empty first line hides a later one", "ledger=  \nledger=b.sqlite\n", std::nullopt},
    {"comments", "; ledger=a.sqlite\r\n# ledger=b.sqlite\r\n  ;ledger=c.sqlite\r\n", std::nullopt},
    {"a key that only starts like it", "ledgers=a.sqlite\nledger_file=b.sqlite\n", std::nullopt},
    {"a key that only ends like it", "my_ledger=a.sqlite\n", std::nullopt},
    {"a line without an equals sign", "ledger a.sqlite\n", std::nullopt},
    {"a lone CR does not end a line", "x=1\rledger=a.sqlite\n", std::nullopt},
};

TEST(IniLedger, ReadsTheLedgerLine) {
  for (const IniCase& c : kIniCases) {
    // Adds the row's description to a failure message, which otherwise would not tell which row
    // failed.
    SCOPED_TRACE(c.what);
    EXPECT_EQ(IniLedger(c.ini), c.ledger);
  }
}

// The two texts in the same order as LedgerSetting takes them, machine first; swapped, the
// override rows would expect the wrong winner.
struct SettingCase {
  const char* what;
  std::string_view machine;
  std::string_view user;
  std::optional<std::string> ledger;
};

// The last two rows hold the fallback: a user text with an empty value and one without the key
// both give nullopt from IniLedger, so the machine's value is used.
const SettingCase kSettingCases[] = {
    {"neither sets one", "", "", std::nullopt},
    {"the machine's alone", "ledger=postgresql://db/ledger\r\n", "", "postgresql://db/ledger"},
    {"the user's alone", "", "ledger=C:\\Users\\op\\a.sqlite\r\n", "C:\\Users\\op\\a.sqlite"},
    {"the user's over the machine's", "ledger=a.sqlite\r\n", "ledger=b.sqlite\r\n", "b.sqlite"},
    {"an empty user value keeps the machine's", "ledger=a.sqlite\r\n", "ledger=\r\n", "a.sqlite"},
    {"a user file with other keys keeps the machine's", "ledger=a.sqlite\r\n", "columns=3\r\n", "a.sqlite"},
};

TEST(LedgerSetting, TheUsersFileOverridesTheMachines) {
  for (const SettingCase& c : kSettingCases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(LedgerSetting(c.machine, c.user), c.ledger);
  }
}

}  // namespace
}  // namespace corvane::app
