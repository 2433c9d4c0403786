// Command-line parsing of corvane: a pure function from the argument list
// to what to run, with no I/O, so every case can be tested natively.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ledger_arguments.h"
#include "line_ends.h"
#include "serial_mode.h"

namespace corvane::cli {

enum class Command { Generate, Complete, Check, Info, Ledger };

// The name of standard input or output in file arguments.
inline constexpr std::string_view kStandardStream = "-";

// Everything one run of a command needs; the options of the other commands
// keep their defaults.
struct Invocation {
  Command command = Command::Generate;
  SerialMode mode = SerialMode::Imei;
  // generate
  std::string start;
  std::int32_t step = 1;
  bool down = false;
  std::int32_t copies = 1;
  std::int32_t columns = 1;
  std::int32_t count = 1;
  // complete reads `input`, check reads `inputs` (standard input when none
  // is given); generate and complete write `output`, with `line_end` after
  // every line.
  std::string input{kStandardStream};
  std::vector<std::string> inputs;
  std::string output{kStandardStream};
  LineEnd line_end = LineEnd::CrLf;
  // check: also report every identifier that stands more than once.
  bool duplicates = false;
  // info: one JSON object a line instead of text; the identifiers, or none
  // for standard input.
  bool json = false;
  std::vector<std::string> ids;
  // generate and ledger: the ledger and its options.
  LedgerOptions ledger;
};

struct ParseResult {
  enum class Kind { Run, Help, Error };
  Kind kind = Kind::Error;
  Invocation invocation;  // for Run
  std::string text;       // for Help: the help text; for Error: the message
};

// The pieces of a message, joined.
std::string Joined(std::initializer_list<std::string_view> pieces);

// An option argument split into its name and, where the argument holds it
// (--name=value, -oVALUE), its value; otherwise the value is the next argument.
struct OptionWord {
  std::string_view name;
  std::optional<std::string_view> value;
};
OptionWord SplitOption(std::string_view arg);

// Parses the arguments that follow the program name.
//
//   {"generate", "--start", "35145805000001", "--count=5"} -> Run
//   {"check", "--help"}                                  -> Help
//   {"generate", "--start=1", "--count", "5x"}           -> Error naming --count
ParseResult ParseArguments(std::span<const std::string_view> args);

// The arguments that follow "ledger" (ledger_arguments.cpp).
ParseResult ParseLedgerArguments(std::span<const std::string_view> args);

// A whole number in the 32-bit signed range: an optional sign and decimal
// digits, nothing else. "+7" and "-2147483648" are numbers; "", "1.0",
// " 1", "0x10" and "2147483648" are not.
std::optional<std::int32_t> ParseInt32(std::string_view text);

}  // namespace corvane::cli
