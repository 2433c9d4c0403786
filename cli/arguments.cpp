/*
 * Turns the argument list into a ParseResult. The first argument picks the command, and the rest
 * goes to ParseCommand, or for ledger to a parser of its own. ParseCommand checks each option
 * against the table of that command, splits off or fetches its value, and only then lets Apply
 * store it in the Invocation. The first help request or error ends the parse, and what was
 * gathered up to then is dropped.
 */
#include "arguments.h"

#include <array>
#include <initializer_list>

#include "help_text.h"

namespace corvane::cli {
namespace {

enum class Value { None, Text, Number };

struct OptionKind {
  std::string_view name;
  Value value;
};

// An option is accepted only if it is in the table of its command, so a new one needs both an
// entry here and a branch in Apply.
constexpr std::array kGenerateOptions = {
    OptionKind{"--start", Value::Text},   OptionKind{"--meid", Value::None},
    OptionKind{"--step", Value::Number},  OptionKind{"--down", Value::None},
    OptionKind{"--copies", Value::Number}, OptionKind{"--columns", Value::Number},
    OptionKind{"--count", Value::Number}, OptionKind{"-o", Value::Text},
    OptionKind{"--eol", Value::Text},
    OptionKind{"--ledger", Value::Text},  OptionKind{"--station", Value::Text},
    OptionKind{"--operator", Value::Text}, OptionKind{"--cross-prefix", Value::None},
};
constexpr std::array kCompleteOptions = {
    OptionKind{"--meid", Value::None},
    OptionKind{"-o", Value::Text},
    OptionKind{"--eol", Value::Text},
};
constexpr std::array kCheckOptions = {
    OptionKind{"--meid", Value::None},
    OptionKind{"--duplicates", Value::None},
};
constexpr std::array kInfoOptions = {
    OptionKind{"--json", Value::None},
    OptionKind{"--meid", Value::None},
};

std::span<const OptionKind> OptionsOf(Command command) {
  switch (command) {
    case Command::Generate: return kGenerateOptions;
    case Command::Complete: return kCompleteOptions;
    case Command::Check: return kCheckOptions;
    case Command::Info: return kInfoOptions;
    case Command::Ledger: break;  // ledger_arguments.cpp
  }
  return {};
}

ParseResult Help(std::string_view text) {
  ParseResult result;
  result.kind = ParseResult::Kind::Help;
  result.text = text;
  return result;
}

// "corvane: <message>" and a pointer to the help of the command.
ParseResult Error(std::string_view message, std::optional<Command> command) {
  ParseResult result;
  result.kind = ParseResult::Kind::Error;
  result.text = "corvane: ";
  result.text += message;
  result.text += "\nTry 'corvane ";
  // With a command the hint names it, as in 'corvane check --help'; without one it reads 'corvane
  // --help'.
  if (command) {
    result.text += CommandName(*command);
    result.text += ' ';
  }
  result.text += "--help' for more information.\n";
  return result;
}

// Joins the pieces of a message. (Built by appending: GCC 12 warns wrongly
// about operator+ chains on temporaries at -O3.)
void Apply(Invocation& invocation, std::string_view name, std::string_view text, std::int32_t number) {
  // A name without a branch here is passed over silently, so ParseCommand checks it against the
  // table first. A repeated option overwrites: --count 1 --count 2 leaves 2. Any --eol text but
  // "lf" becomes CrLf, which is why the text is tested before the call.
  if (name == "--start") invocation.start = text;
  else if (name == "--meid") invocation.mode = SerialMode::Meid;
  else if (name == "--step") invocation.step = number;
  else if (name == "--down") invocation.down = true;
  else if (name == "--copies") invocation.copies = number;
  else if (name == "--columns") invocation.columns = number;
  else if (name == "--count") invocation.count = number;
  else if (name == "-o") invocation.output = text;
  else if (name == "--json") invocation.json = true;
  else if (name == "--duplicates") invocation.duplicates = true;
  else if (name == "--ledger") invocation.ledger.location = text, invocation.ledger.location_given = true;
  else if (name == "--station") invocation.ledger.station = text;
  else if (name == "--operator") invocation.ledger.operator_name = text;
  else if (name == "--cross-prefix") invocation.ledger.cross_prefix = true;
  else if (name == "--eol") invocation.line_end = text == "lf" ? LineEnd::Lf : LineEnd::CrLf;
}

ParseResult ParseCommand(Command command, std::span<const std::string_view> args) {
  ParseResult result;
  result.kind = ParseResult::Kind::Run;
  Invocation& invocation = result.invocation;
  invocation.command = command;
  const std::span<const OptionKind> options = OptionsOf(command);
  // Matters only for generate and complete, as operands of check and info are taken before it is
  // tested: generate accepts none, complete one.
  const bool takes_input = command != Command::Generate;
  bool has_start = false;
  bool has_input = false;
  bool options_ended = false;

  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    // A lone "-" is an operand, the standard stream, hence the size test. After "--" every
    // argument is an operand, so a file named -o can still be given.
    const bool is_option = !options_ended && arg.size() > 1 && arg.front() == '-';
    if (!is_option && command == Command::Info) {
      invocation.ids.emplace_back(arg);
      continue;
    }
    if (!is_option && command == Command::Check) {
      invocation.inputs.emplace_back(arg);
      continue;
    }
    if (!is_option) {
      if (!takes_input || has_input) return Error(Joined({"unexpected argument '", arg, "'"}), command);
      invocation.input = arg;
      has_input = true;
      continue;
    }
    if (arg == "--") {
      options_ended = true;
      continue;
    }
    // Tested before the lookup, because none of the option tables lists it.
    if (arg == "--help" || arg == "-h") return Help(CommandHelp(command));

    // --name=value, -oVALUE, or a name whose value is the next argument.
    auto [name, value] = SplitOption(arg);
    const OptionKind* known = nullptr;
    for (const OptionKind& option : options) {
      if (option.name == name) known = &option;
    }
    if (known == nullptr) return Error(Joined({"unknown option '", name, "'"}), command);

    if (known->value == Value::None) {
      // An empty value still counts as one, so --meid= is refused.
      if (value) return Error(Joined({name, ": takes no value"}), command);
      Apply(invocation, name, {}, 0);
      continue;
    }
    if (!value) {
      if (i + 1 == args.size()) return Error(Joined({name, ": missing value"}), command);
      // The next argument is taken whatever it looks like, so --step -5 gives -5. Moving i keeps
      // the loop from reading it again as an option.
      value = args[++i];
    }
    std::int32_t number = 0;
    if (known->value == Value::Number) {
      const std::optional<std::int32_t> parsed = ParseInt32(*value);
      if (!parsed) {
        return Error(Joined({name, ": not a whole number in the 32-bit range: '", *value, "'"}), command);
      }
      number = *parsed;
    }
    if (name == "--eol" && *value != "lf" && *value != "crlf") {
      return Error(Joined({"--eol: must be lf or crlf, not '", *value, "'"}), command);
    }
    // Kept apart from the text itself, since --start= gives an empty body, which is valid and must
    // not look like a missing option.
    if (name == "--start") has_start = true;
    Apply(invocation, name, *value, number);
  }

  if (command == Command::Check && invocation.inputs.empty()) invocation.inputs.emplace_back(kStandardStream);
  if (command == Command::Generate && !has_start) {
    return Error("--start: missing; give the first body (it may be empty: --start=)", command);
  }
  return result;
}

}  // namespace

std::optional<std::int32_t> ParseInt32(std::string_view text) {
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return std::nullopt;
  // The negative side reaches one further, 2147483648 against 2147483647. The test after each
  // digit holds value to this limit, so the next step stays below 2.2 * 10^10 and cannot overflow
  // 64 bits, however long the text is.
  const std::int64_t limit = negative ? std::int64_t{1} << 31 : (std::int64_t{1} << 31) - 1;
  std::int64_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
    if (value > limit) return std::nullopt;
  }
  // The sign is applied in 64 bits, because 2147483648 does not fit a signed 32-bit number before
  // it is negated.
  return static_cast<std::int32_t>(negative ? -value : value);
}

std::string Joined(std::initializer_list<std::string_view> pieces) {
  std::string text;
  for (const std::string_view piece : pieces) text += piece;
  return text;
}

// Cuts a long option at the first '=', so --start=a=b gives "a=b". A short option has no '=' form:
// -o=x gives the value "=x". Both parts are views into the text of arg and must not outlive it.
OptionWord SplitOption(std::string_view arg) {
  if (arg.starts_with("--")) {
    const std::size_t eq = arg.find('=');
    if (eq == std::string_view::npos) return {arg, std::nullopt};
    return {arg.substr(0, eq), arg.substr(eq + 1)};
  }
  if (arg.size() > 2) return {arg.substr(0, 2), arg.substr(2)};
  return {arg, std::nullopt};
}

ParseResult ParseArguments(std::span<const std::string_view> args) {
  if (args.empty()) return Error("missing command: generate, complete, check, info or ledger", std::nullopt);
  const std::string_view first = args.front();
  if (first == "--help" || first == "-h") return Help(ProgramHelp());
  if (first == "--version") return Help(VersionText());
  if (first == CommandName(Command::Ledger)) return ParseLedgerArguments(args.subspan(1));
  for (const Command command : {Command::Generate, Command::Complete, Command::Check, Command::Info}) {
    if (first == CommandName(command)) return ParseCommand(command, args.subspan(1));
  }
  return Error(Joined({"unknown command '", first, "'"}), std::nullopt);
}

}  // namespace corvane::cli
