// The ledger that the window records its batches in, as set in Corvane.ini:
// the line `ledger=` of the file beside Corvane.exe, which an administrator
// deploys, overridden for one user by the same line in
// %APPDATA%\Corvane\Corvane.ini. The value is a SQLite file path or a
// postgresql:// URI. These functions take the files' texts (in UTF-8,
// ini_text.h); reading the files is the window's.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace corvane::app {

// The value of the first line `KEY=VALUE` of an INI text, as IniLedger
// reads `ledger=` below; `key` is given in lower case.
//
//   IniValue("[Corvane]\nLanguage = en\n", "language") == "en"
std::optional<std::string> IniValue(std::string_view ini, std::string_view key);

// The value of the first line `ledger=VALUE` of an INI text, in any section.
// Lines end at LF or CR LF; the key's case does not matter; spaces and tabs
// around the key and the value, one pair of double quotes around the value,
// and a UTF-8 byte-order mark at the start are left out; lines that start
// with ";" or "#" are comments. An empty value sets nothing.
//
//   IniLedger("[Corvane]\r\nLedger = D:\\ledger.sqlite\r\n") == "D:\\ledger.sqlite"
//   IniLedger("; ledger=x\nledger=\n") == std::nullopt
std::optional<std::string> IniLedger(std::string_view ini);

// The ledger in force: the user's file's when it sets one, else the machine's
// file's; nullopt when neither does (the window then keeps no ledger). An
// empty `ledger=` in the user's file does not turn off the machine's ledger.
//
//   LedgerSetting("ledger=postgresql://db/ledger", "") == "postgresql://db/ledger"
//   LedgerSetting("ledger=a.sqlite", "ledger=b.sqlite") == "b.sqlite"
std::optional<std::string> LedgerSetting(std::string_view machine_ini, std::string_view user_ini);

}  // namespace corvane::app
