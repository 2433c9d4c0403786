// corvane ledger ACTION [OPTIONS]: the actions and their options.
#include <algorithm>
#include <array>
#include <initializer_list>

#include "arguments.h"
#include "ledger_help.h"

namespace corvane::cli {
namespace {

// How the parser treats the value of an option: None refuses one, Text hands it on as a string,
// Number must pass ParseInt32 first.
enum class Value { None, Text, Number };

// A row of the option table. The parser accepts a name only if the bit of the current action is
// set in its row.
struct LedgerOption {
  std::string_view name;
  Value value;
  unsigned actions;  // a bit per LedgerAction
};

using enum LedgerAction;

// Sets bit n for the action with enumerator value n: Bits({Init, Show}) sets bits 0 and 2 and
// gives 5. Takes reads the bits back the same way.
constexpr unsigned Bits(std::initializer_list<LedgerAction> actions) {
  unsigned bits = 0;
  for (const LedgerAction action : actions) bits |= 1u << static_cast<unsigned>(action);
  return bits;
}

// The parser finds an action by walking this list, so an enumerator left out here would be
// reported as an unknown action even though LedgerActionName knows it.
constexpr std::array kActions = {Init, List, Show, Check, Void, Confirm, Next, Usage, Export, Import, Find, Log, Copy,
                                  Serve};

// Which action takes which option; --ledger and --help go with every one.
constexpr LedgerOption kOptions[] = {
    {"--ledger", Value::Text,
     Bits({Init, List, Show, Check, Void, Confirm, Next, Usage, Export, Import, Find, Log, Copy, Serve})},
    {"--since", Value::Text, Bits({List, Export, Log})},
    {"--station", Value::Text, Bits({List, Import, Log, Void, Confirm, Copy})},
    {"--operator", Value::Text, Bits({Import, Void, Confirm, Copy})},
    {"--status", Value::Text, Bits({List})},
    {"--reason", Value::Text, Bits({Void})},
    {"--force", Value::None, Bits({Void})},
    {"--prefix", Value::Text, Bits({Next, Usage})},
    {"--count", Value::Number, Bits({Check, Next})},
    {"--meid", Value::None, Bits({Check, Next, Import, Usage, Find})},
    {"--start", Value::Text, Bits({Check})},
    {"--step", Value::Number, Bits({Check})},
    {"--down", Value::None, Bits({Check})},
    {"--copies", Value::Number, Bits({Check})},
    {"--cross-prefix", Value::None, Bits({Check})},
    {"--format", Value::Text, Bits({Export, Usage, Find, Log})},
    {"--batches", Value::None, Bits({Export})},
    {"-o", Value::Text, Bits({Export})},
    {"--file", Value::Text, Bits({Confirm, Find})},
    {"--to", Value::Text, Bits({Copy})},
    {"--roles", Value::None, Bits({Init})},
    {"--per-device", Value::Number, Bits({Export})},
    {"--make", Value::Text, Bits({Export})},
    {"--model", Value::Text, Bits({Export})},
    {"--model-number", Value::Text, Bits({Export})},
    {"--brand", Value::Text, Bits({Export})},
    {"--device-type", Value::Text, Bits({Export})},
    {"--radio-interface", Value::Text, Bits({Export})},
    {"--device-status", Value::Text, Bits({Export})},
    {"--listen", Value::Text, Bits({Serve})},
};

// The formats of each action that takes --format; the first is the default.
struct Formats {
  LedgerAction action;
  // An action with fewer than four formats leaves empty views at the end, so the parser must turn
  // down an empty value before it trusts a match here.
  std::array<std::string_view, 4> names;
  std::string_view listed;
};
constexpr Formats kFormats[] = {
    {Export, {"csv", "json", "dirbs", "tsv-devices"}, "csv, json, dirbs or tsv-devices"},
    {Find, {"text", "json"}, "text or json"},
    {Log, {"text", "json"}, "text or json"},
    {Usage, {"text", "json"}, "text or json"},
};

// Looks up the row of an action. The parser asks only for actions that take --format, and each of
// those has a row; for others the formats of export are returned.
const Formats& FormatsOf(LedgerAction action) {
  for (const Formats& formats : kFormats) {
    if (formats.action == action) return formats;
  }
  return kFormats[0];
}

bool Takes(const LedgerOption& option, LedgerAction action) {
  return (option.actions >> static_cast<unsigned>(action) & 1u) != 0;
}

// Builds the result for a bad command line with the hint that fits: 'corvane ledger void --help'
// once the action is known, 'corvane ledger --help' while it is not.
ParseResult Error(std::string_view message, std::optional<LedgerAction> action) {
  ParseResult result;
  result.kind = ParseResult::Kind::Error;
  result.text = Joined({"corvane: ", message, "\nTry 'corvane ledger "});
  if (action) result.text += Joined({LedgerActionName(*action), " "});
  result.text += "--help' for more information.\n";
  return result;
}

ParseResult Help(std::string_view text) {
  ParseResult result;
  result.kind = ParseResult::Kind::Help;
  result.text = text;
  return result;
}

// Stores one accepted option. Name and value have been checked by the parser, so nothing is
// refused here, and a name without a branch is dropped silently: a new row in kOptions needs a
// branch here too. A repeated option overwrites the earlier value, except that find collects each
// --file.
void Apply(Invocation& invocation, std::string_view name, std::string_view text, std::int32_t number) {
  LedgerOptions& ledger = invocation.ledger;
  if (name == "--ledger") ledger.location = text, ledger.location_given = true;
  else if (name == "--since") ledger.since = text;
  else if (name == "--station") ledger.station = text;
  else if (name == "--operator") ledger.operator_name = text;
  else if (name == "--status") ledger.status = text;
  else if (name == "--reason") ledger.reason = text;
  else if (name == "--force") ledger.force = true;
  else if (name == "--prefix") ledger.prefix = text;
  else if (name == "--count") invocation.count = number;
  else if (name == "--meid") invocation.mode = SerialMode::Meid;
  else if (name == "--start") invocation.start = text;
  else if (name == "--step") invocation.step = number;
  else if (name == "--down") invocation.down = true;
  else if (name == "--copies") invocation.copies = number;
  else if (name == "--cross-prefix") ledger.cross_prefix = true;
  else if (name == "--format") ledger.format = text;
  else if (name == "--batches") ledger.batches = true;
  else if (name == "-o") invocation.output = text;
  else if (name == "--file" && ledger.action == LedgerAction::Confirm) ledger.file = text;
  else if (name == "--file") ledger.lists.emplace_back(text);
  else if (name == "--to") ledger.to = text;
  else if (name == "--roles") ledger.roles = true;
  else if (name == "--per-device") ledger.per_device = number;
  else if (name == "--make") ledger.make = text;
  else if (name == "--model") ledger.model = text;
  else if (name == "--model-number") ledger.model_number = text;
  else if (name == "--brand") ledger.brand = text;
  else if (name == "--device-type") ledger.device_type = text;
  else if (name == "--radio-interface") ledger.radio_interface = text;
  else if (name == "--device-status") ledger.device_status = text;
  else if (name == "--listen") ledger.listen = text;
}

// What each action needs besides its options.
std::optional<std::string> Missing(const Invocation& invocation, bool has_start, bool has_count) {
  // Called once all arguments are read, so options and operands may come in any order. The message
  // goes back as plain text, and Error adds the hint.
  const LedgerOptions& ledger = invocation.ledger;
  switch (ledger.action) {
    case Show:
    case Confirm:
      if (ledger.ids.size() != 1) return "give one batch number";
      break;
    case Void:
      if (ledger.ids.size() != 1) return "give one batch number";
      if (ledger.reason.empty()) return "--reason: missing; say why the batch is voided";
      break;
    case Check:
      if (!has_start) return "--start: missing; give the first body";
      break;
    case Next:
      if (ledger.prefix.empty()) return "--prefix: missing; give the TAC or manufacturer code (8 characters)";
      // has_count tells a given count from the default in Invocation. A count below 1 is refused
      // here for next only; check passes its count on.
      if (!has_count || invocation.count < 1) return "--count: missing; give the number of bodies (1 or more)";
      break;
    case Import:
      if (ledger.files.empty()) return "give the files to import";
      break;
    case Find:
      if (ledger.identifiers.empty() && ledger.lists.empty()) return "give the identifiers, or --file LIST";
      break;
    case Copy:
      if (ledger.to.empty()) return "--to: missing; give the ledger to copy the batches to";
      break;
    case Export:
      // per_device is 0 only when --per-device was not given, since the parser refuses values
      // below 1. So '--batches --per-device 2' is refused even with the csv format.
      if ((ledger.format == "dirbs" || ledger.format == "tsv-devices" || ledger.per_device != 0) && ledger.batches) {
        return "--batches: not with a registration file (--per-device, dirbs, tsv-devices)";
      }
      break;
    default:
      break;
  }
  return std::nullopt;
}

}  // namespace

// Gives the word typed on the command line. The parser compares its first argument with these
// names and Error puts them in its hint, so changing one changes the command itself.
std::string_view LedgerActionName(LedgerAction action) {
  switch (action) {
    case Init: return "init";
    case List: return "list";
    case Show: return "show";
    case Check: return "check";
    case Void: return "void";
    case Confirm: return "confirm";
    case Next: return "next";
    case Usage: return "usage";
    case Export: return "export";
    case Import: return "import";
    case Find: return "find";
    case Log: return "log";
    case Copy: return "copy";
    case Serve: return "serve";
  }
  return "list";
}

// Takes plain digits only, so a sign, a space or a letter gives nullopt, as do the empty text and
// 0. Leading zeros pass: '007' gives 7.
std::optional<std::int64_t> ParseBatchId(std::string_view text) {
  // The limit of 18 digits keeps the value below 10^18, well inside std::int64_t, so the loop
  // needs no overflow test.
  if (text.empty() || text.size() > 18) return std::nullopt;
  std::int64_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  if (value < 1) return std::nullopt;
  return value;
}

// Finds the action in the first argument, then reads the rest from left to right, storing operands
// itself and options through Apply. The first mistake ends the parse with an Error result; needs
// that concern the whole command line are left to Missing at the end.
ParseResult ParseLedgerArguments(std::span<const std::string_view> args) {
  if (args.empty()) {
    return Error(
        "ledger: missing action: init, list, show, check, void, confirm, next, usage, export, import, find, log, "
        "copy or serve",
        std::nullopt);
  }
  if (args.front() == "--help" || args.front() == "-h") return Help(LedgerHelp());
  std::optional<LedgerAction> found;
  for (const LedgerAction action : kActions) {
    if (args.front() == LedgerActionName(action)) found = action;
  }
  if (!found) return Error(Joined({"ledger: unknown action '", args.front(), "'"}), std::nullopt);

  ParseResult result;
  result.kind = ParseResult::Kind::Run;
  Invocation& invocation = result.invocation;
  invocation.command = Command::Ledger;
  invocation.ledger.action = *found;
  if (*found == Export || *found == Find || *found == Log) {
    invocation.ledger.format = FormatsOf(*found).names[0];
  }
  const LedgerAction action = *found;
  bool options_ended = false;
  bool has_start = false;
  bool has_count = false;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    // A lone '-' or an empty argument counts as an operand, and after '--' so does everything
    // else, which lets import take a file whose name starts with a hyphen.
    if (options_ended || arg.size() < 2 || arg.front() != '-') {
      if (action == Import) {
        invocation.ledger.files.emplace_back(arg);
        continue;
      }
      if (action == Find) {
        invocation.ledger.identifiers.emplace_back(arg);
        continue;
      }
      // Batch numbers are collected here without a limit; Missing insists on exactly one for show,
      // void and confirm, while export may have none or several.
      if (action == Show || action == Void || action == Confirm || action == Export) {
        const std::optional<std::int64_t> id = ParseBatchId(arg);
        if (!id) return Error(Joined({"not a batch number: '", arg, "'"}), action);
        invocation.ledger.ids.push_back(*id);
        continue;
      }
      return Error(Joined({"unexpected argument '", arg, "'"}), action);
    }
    if (arg == "--") {
      options_ended = true;
      continue;
    }
    // Help wins over mistakes further right, but not over one already met.
    if (arg == "--help" || arg == "-h") return Help(LedgerActionHelp(action));
    auto [name, value] = SplitOption(arg);
    const LedgerOption* known = nullptr;
    for (const LedgerOption& option : kOptions) {
      // Name and action must both match, so an option of another action is reported as unknown:
      // list refuses --force.
      if (option.name == name && Takes(option, action)) known = &option;
    }
    if (known == nullptr) return Error(Joined({"unknown option '", name, "'"}), action);
    if (known->value == Value::None) {
      if (value) return Error(Joined({name, ": takes no value"}), action);
      Apply(invocation, name, {}, 0);
      continue;
    }
    if (!value) {
      if (i + 1 == args.size()) return Error(Joined({name, ": missing value"}), action);
      // The next argument is the value whatever it looks like: in '--reason --force' the reason is
      // '--force'. Moving i on keeps the loop from reading it again.
      value = args[++i];
    }
    std::int32_t number = 0;
    if (known->value == Value::Number) {
      const std::optional<std::int32_t> parsed = ParseInt32(*value);
      if (!parsed) return Error(Joined({name, ": not a whole number in the 32-bit range: '", *value, "'"}), action);
      number = *parsed;
    }
    if (name == "--status" && *value != "reserved" && *value != "issued" && *value != "voided") {
      return Error(Joined({"--status: must be reserved, issued or voided, not '", *value, "'"}), action);
    }
    if (name == "--format") {
      const Formats& formats = FormatsOf(action);
      // Without the test for empty, an empty value would match the unused places in names for
      // find, log and usage.
      if (value->empty() || std::find(formats.names.begin(), formats.names.end(), *value) == formats.names.end()) {
        return Error(Joined({"--format: must be ", formats.listed, ", not '", *value, "'"}), action);
      }
    }
    // 0 is kept free to mean that the option was not given.
    if (name == "--per-device" && number < 1) {
      return Error(Joined({"--per-device: must be 1 or more, not '", *value, "'"}), action);
    }
    // With empty values refused here, an empty station, operator_name or since in the options
    // means that the option was not given. An empty --prefix passes, and Missing reports it for
    // next.
    if ((name == "--reason" || name == "--station" || name == "--operator" || name == "--ledger" ||
         name == "--since" || name == "--to" || name == "--file") &&
        value->empty()) {
      return Error(Joined({name, ": must not be empty"}), action);
    }
    if (name == "--start") has_start = true;
    if (name == "--count") has_count = true;
    Apply(invocation, name, *value, number);
  }
  if (const std::optional<std::string> missing = Missing(invocation, has_start, has_count)) {
    return Error(*missing, action);
  }
  return result;
}

}  // namespace corvane::cli
