// Parsing of the ledger's options: generate's and those of `corvane ledger ACTION`.
#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "arguments.h"

namespace corvane::cli {
namespace {

// Lets the tests write the arguments as a braced list. The vector is gone after the call, but its
// views point at string literals, which stay.
ParseResult Parse(std::vector<std::string_view> args) { return ParseArguments(args); }

// Mixes both spellings, --name=value and --name value. Blanks, semicolons and apostrophes in a
// value must arrive unchanged.
TEST(LedgerArguments, GenerateTakesTheLedgerOptions) {
  const ParseResult r = Parse({"generate", "--start=35145805000001", "--ledger", "l.db", "--station=line 1;",
                               "--operator", "O'Brien", "--cross-prefix"});
  // Stops the test here if parsing failed, as the fields below would say nothing then; the text
  // printed is the parser's message.
  ASSERT_EQ(r.kind, ParseResult::Kind::Run) << r.text;
  EXPECT_EQ(r.invocation.ledger.location, "l.db");
  EXPECT_EQ(r.invocation.ledger.station, "line 1;");
  EXPECT_EQ(r.invocation.ledger.operator_name, "O'Brien");
  EXPECT_TRUE(r.invocation.ledger.cross_prefix);
  // Without the options, the location is empty and the flag is off.
  const ParseResult plain = Parse({"generate", "--start=1"});
  EXPECT_EQ(plain.invocation.ledger.location, "");
  EXPECT_FALSE(plain.invocation.ledger.cross_prefix);
}

TEST(LedgerArguments, Actions) {
  // The checks after the loop pick cases by index, for instance cases[3] for check and cases[8]
  // for export, so a new case belongs at the end.
  struct Case {
    std::vector<std::string_view> args;
    LedgerAction action;
  } cases[] = {
      {{"ledger", "init"}, LedgerAction::Init},
      {{"ledger", "list", "--since", "2026-12-17", "--station", "s", "--status", "voided"}, LedgerAction::List},
      {{"ledger", "show", "7"}, LedgerAction::Show},
      {{"ledger", "check", "--start", "35145805000001", "--count=5", "--cross-prefix"}, LedgerAction::Check},
      {{"ledger", "void", "7", "--reason", "misprint", "--force"}, LedgerAction::Void},
      {{"ledger", "confirm", "7"}, LedgerAction::Confirm},
      {{"ledger", "next", "--prefix", "35145805", "--count", "100", "--meid"}, LedgerAction::Next},
      {{"ledger", "usage", "--ledger=postgresql://db/ledger"}, LedgerAction::Usage},
      {{"ledger", "export", "--format", "json", "--batches", "-o", "x.json", "3", "4"}, LedgerAction::Export},
      {{"ledger", "import", "a.txt", "--meid", "--", "-b.txt"}, LedgerAction::Import},
  };
  for (const Case& c : cases) {
    const ParseResult r = ParseArguments(c.args);
    // Printing args[1] relies on every case naming its action in second place.
    ASSERT_EQ(r.kind, ParseResult::Kind::Run) << c.args[1] << ": " << r.text;
    EXPECT_EQ(r.invocation.command, Command::Ledger);
    EXPECT_EQ(r.invocation.ledger.action, c.action) << c.args[1];
  }
  const LedgerOptions list = Parse(cases[1].args).invocation.ledger;
  EXPECT_EQ(list.since, "2026-12-17");
  EXPECT_EQ(list.station, "s");
  EXPECT_EQ(list.status, "voided");
  // The start and the count land in the invocation itself, while --cross-prefix goes to its ledger
  // part.
  const Invocation check = Parse(cases[3].args).invocation;
  EXPECT_EQ(check.start, "35145805000001");
  EXPECT_EQ(check.count, 5);
  EXPECT_TRUE(check.ledger.cross_prefix);
  const LedgerOptions void_ = Parse(cases[4].args).invocation.ledger;
  // The ids are a list even for an action that takes a single batch.
  EXPECT_EQ(void_.ids, std::vector<std::int64_t>{7});
  EXPECT_EQ(void_.reason, "misprint");
  EXPECT_TRUE(void_.force);
  const Invocation next = Parse(cases[6].args).invocation;
  EXPECT_EQ(next.ledger.prefix, "35145805");
  EXPECT_EQ(next.count, 100);
  EXPECT_EQ(next.mode, SerialMode::Meid);
  EXPECT_EQ(Parse(cases[7].args).invocation.ledger.location, "postgresql://db/ledger");
  // The value behind -o is used up by that option, so only 3 and 4 remain as batch numbers, in the
  // order given.
  const Invocation exported = Parse(cases[8].args).invocation;
  EXPECT_EQ(exported.ledger.format, "json");
  EXPECT_TRUE(exported.ledger.batches);
  EXPECT_EQ(exported.output, "x.json");
  EXPECT_EQ(exported.ledger.ids, (std::vector<std::int64_t>{3, 4}));
  // Behind "--" nothing is an option any more, so "-b.txt" is a file; the "--" itself isn't
  // listed.
  EXPECT_EQ(Parse(cases[9].args).invocation.ledger.files, (std::vector<std::string>{"a.txt", "-b.txt"}));
}

// An option is known only to the actions that take it: confirm rejects --force=yes as an unknown
// option, named without its value, while void knows --force and objects to the value. An empty
// --reason= gets another message than a reason left out, and batch numbers start at 1.
TEST(LedgerArguments, ErrorsNameWhatIsWrong) {
  struct Case {
    std::vector<std::string_view> args;
    // A part of the expected text, not all of it; the program's name comes before it and a hint
    // may follow.
    std::string_view message;
  } cases[] = {
      {{"ledger"}, "ledger: missing action"},
      {{"ledger", "erase"}, "ledger: unknown action 'erase'"},
      {{"ledger", "show"}, "give one batch number"},
      {{"ledger", "show", "1", "2"}, "give one batch number"},
      {{"ledger", "show", "0"}, "not a batch number: '0'"},
      {{"ledger", "show", "x1"}, "not a batch number: 'x1'"},
      {{"ledger", "void", "3"}, "--reason: missing"},
      {{"ledger", "void", "3", "--reason="}, "--reason: must not be empty"},
      {{"ledger", "list", "--force"}, "unknown option '--force'"},
      {{"ledger", "list", "--status", "lost"}, "--status: must be reserved, issued or voided, not 'lost'"},
      {{"ledger", "export", "--format=xml"}, "--format: must be csv, json, dirbs or tsv-devices, not 'xml'"},
      {{"ledger", "check", "--count", "5"}, "--start: missing"},
      {{"ledger", "next", "--count", "5"}, "--prefix: missing"},
      {{"ledger", "next", "--prefix", "35145805"}, "--count: missing"},
      {{"ledger", "next", "--prefix", "35145805", "--count", "0"}, "--count: missing"},
      {{"ledger", "import"}, "give the files to import"},
      {{"ledger", "init", "extra"}, "unexpected argument 'extra'"},
      {{"ledger", "init", "--ledger"}, "--ledger: missing value"},
      {{"ledger", "confirm", "1", "--force=yes"}, "unknown option '--force'"},
      {{"ledger", "void", "1", "--reason", "r", "--force=yes"}, "--force: takes no value"},
  };
  for (const Case& c : cases) {
    const ParseResult r = ParseArguments(c.args);
    ASSERT_EQ(r.kind, ParseResult::Kind::Error) << c.message;
    EXPECT_NE(r.text.find(c.message), std::string::npos) << r.text;
    EXPECT_TRUE(r.text.starts_with("corvane: ")) << r.text;
  }
  // cases[6] is void without its reason; the hint must name the help of that action and not just
  // that of the ledger. Keep the index in step when cases are added before it.
  EXPECT_NE(ParseArguments(cases[6].args).text.find("Try 'corvane ledger void --help'"), std::string::npos);
}

// Help comes before the checks for required arguments: show without a number and void without a
// reason are errors otherwise, but with --help they give their usage.
TEST(LedgerArguments, HelpOfTheLedgerAndEachAction) {
  const ParseResult top = Parse({"ledger", "--help"});
  EXPECT_EQ(top.kind, ParseResult::Kind::Help);
  EXPECT_TRUE(top.text.starts_with("Usage: corvane ledger ACTION"));
  // The names are written out here, so a new action is covered only once it is added to this list.
  for (std::string_view action : {"init", "list", "show", "check", "void", "confirm", "next", "usage", "export",
                                  "import"}) {
    const ParseResult r = Parse({"ledger", action, "--help"});
    EXPECT_EQ(r.kind, ParseResult::Kind::Help) << action;
    EXPECT_TRUE(r.text.starts_with("Usage: corvane ledger " + std::string(action))) << action;
  }
}

}  // namespace
}  // namespace corvane::cli
