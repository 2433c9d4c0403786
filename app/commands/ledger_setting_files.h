// Reading the settings of the window from its two Corvane.ini files: the
// one beside Corvane.exe, which an administrator deploys, and
// %APPDATA%\Corvane\Corvane.ini, the user's own.
#pragma once

#include <optional>
#include <string>

namespace corvane::app {

// The texts of both files in UTF-8 (ini_text.h: ANSI, UTF-8 with or without
// a byte-order mark, UTF-16); empty for a file that cannot be read. The
// files are found by their UTF-16 paths, so folders with names outside the
// ANSI code page work too.
struct IniTexts {
  std::string machine, user;
};
IniTexts ReadIniTexts();

// The ledger in force (ledger_setting.h), in UTF-8; nothing when neither
// file sets one (or neither can be read).
std::optional<std::string> ReadLedgerSetting();

}  // namespace corvane::app
