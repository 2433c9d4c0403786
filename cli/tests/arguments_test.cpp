/*
 * Feeds argument lists to the command-line parser and checks what comes back: a Run result with
 * its Invocation filled, a Help result with a usage or version text, or an Error result with a
 * message. The Parse helper lets a test write its arguments as a braced list, without the
 * program's name. Where many inputs share one rule, a test loops over a table of cases, so a new
 * case is usually one more row.
 */
#include "arguments.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "corvane_version.h"

namespace corvane::cli {
namespace {

// The views do not own their characters, so a string built at run time has to outlive the call, as
// joined does in StartTakesItsBytesAsGiven.
ParseResult Parse(std::vector<std::string_view> args) { return ParseArguments(args); }

// A sign and leading zeros are accepted, but the whole text must be the number: blanks around it,
// a fraction, an exponent or a hexadecimal prefix give no value.
TEST(ParseInt32, AcceptsOnlyWholeNumbersInRange) {
  struct Case {
    std::string_view text;
    std::optional<std::int32_t> value;
  };
  // Both ends of the 32-bit range stand beside their first neighbour outside it, and the 23-digit
  // number is too large even for 64 bits, so an overflow must be noticed rather than wrapped.
  const Case cases[] = {
      {"0", 0},
      {"5", 5},
      {"+7", 7},
      {"-5", -5},
      {"007", 7},
      {"2147483647", std::numeric_limits<std::int32_t>::max()},
      {"-2147483648", std::numeric_limits<std::int32_t>::min()},
      {"2147483648", std::nullopt},
      {"-2147483649", std::nullopt},
      {"99999999999999999999999", std::nullopt},
      {"", std::nullopt},
      {"-", std::nullopt},
      {"+", std::nullopt},
      {"5x", std::nullopt},
      {"x", std::nullopt},
      {"1.0", std::nullopt},
      {"1e3", std::nullopt},
      {" 1", std::nullopt},
      {"1 ", std::nullopt},
      {"0x10", std::nullopt},
      {"--5", std::nullopt},
      {"\xA3\xB5", std::nullopt},  // a full-width digit is no number here
  };
  // The quotes in the failure message make empty text and outer blanks visible.
  for (const Case& c : cases) EXPECT_EQ(ParseInt32(c.text), c.value) << "'" << c.text << "'";
}

// Only --start is given, because generate fails without it; the other values checked here are
// therefore the parser's defaults.
TEST(ParseArguments, GenerateDefaultsAreTheWindowsDefaults) {
  const ParseResult r = Parse({"generate", "--start", "35145805000001"});
  // ASSERT stops the test when parsing failed, as the invocation's fields would then say nothing
  // useful; the streamed text shows the parser's own message.
  ASSERT_EQ(r.kind, ParseResult::Kind::Run) << r.text;
  const Invocation& i = r.invocation;
  EXPECT_EQ(i.command, Command::Generate);
  EXPECT_EQ(i.mode, SerialMode::Imei);
  EXPECT_EQ(i.start, "35145805000001");
  EXPECT_EQ(i.step, 1);
  EXPECT_FALSE(i.down);
  EXPECT_EQ(i.copies, 1);
  EXPECT_EQ(i.columns, 1);
  EXPECT_EQ(i.count, 1);
  EXPECT_EQ(i.output, "-");
}

// An argument that begins with a dash still counts as a value when the option before it needs one,
// so "--step", "-5" gives -5 and not an unknown option. The negative count also passes: the parser
// checks that it is a 32-bit number, not that it makes sense.
TEST(ParseArguments, ValuesAfterEqualsOrAsNextArgument) {
  const ParseResult r = Parse({"generate", "--start=-1", "--step", "-5", "--copies=2", "--columns", "3",
                               "--count=-4", "--meid", "--down", "-o", "out.txt"});
  ASSERT_EQ(r.kind, ParseResult::Kind::Run) << r.text;
  const Invocation& i = r.invocation;
  EXPECT_EQ(i.start, "-1");
  EXPECT_EQ(i.step, -5);
  EXPECT_EQ(i.copies, 2);
  EXPECT_EQ(i.columns, 3);
  EXPECT_EQ(i.count, -4);
  EXPECT_EQ(i.mode, SerialMode::Meid);
  EXPECT_TRUE(i.down);
  EXPECT_EQ(i.output, "out.txt");
}

// The start is kept as text, neither trimmed nor checked for digits. Each value is tried in both
// spellings, which must agree.
TEST(ParseArguments, StartTakesItsBytesAsGiven) {
  // The empty text is a value, unlike a --start with nothing after it, which is an error. "a=b"
  // shows that the joined form splits at the first equals sign only, and "--help" and "-o" that a
  // value is not read as an option. The escaped bytes are not valid UTF-8 and must come through
  // unchanged.
  const std::string_view starts[] = {"", " 35 14 ", "\xD2\xBB\xB6\xFE", "a=b", "--help", "-o"};
  for (const std::string_view start : starts) {
    const ParseResult next = Parse({"generate", "--start", start});
    ASSERT_EQ(next.kind, ParseResult::Kind::Run) << start;
    EXPECT_EQ(next.invocation.start, start);
    const std::string joined = "--start=" + std::string(start);
    const ParseResult equals = Parse({"generate", joined});
    ASSERT_EQ(equals.kind, ParseResult::Kind::Run) << joined;
    EXPECT_EQ(equals.invocation.start, start);
  }
}

// A dash stands for a file that was not named, on either side.
TEST(ParseArguments, CompleteAndCheckFiles) {
  struct Case {
    std::vector<std::string_view> args;
    std::string_view input, output;
  };
  // Options may come before or after the input, and the short option may have its value attached,
  // as in "-oout.txt". Naming the same file for input and output is accepted. After "--" even "-o"
  // is a file name.
  const Case cases[] = {
      {{"complete"}, "-", "-"},
      {{"complete", "in.txt"}, "in.txt", "-"},
      {{"complete", "in.txt", "-o", "out.txt"}, "in.txt", "out.txt"},
      {{"complete", "-o", "in.txt", "in.txt"}, "in.txt", "in.txt"},
      {{"complete", "-", "-o", "-"}, "-", "-"},
      {{"complete", "-oout.txt", "--meid"}, "-", "out.txt"},
      {{"complete", "--", "-o"}, "-o", "-"},
  };
  for (const Case& c : cases) {
    const ParseResult r = Parse(c.args);
    ASSERT_EQ(r.kind, ParseResult::Kind::Run) << r.text;
    EXPECT_EQ(r.invocation.input, c.input);
    EXPECT_EQ(r.invocation.output, c.output);
  }
}

// Unlike complete, check collects its files in the list inputs, in the order given and with
// options allowed between them. With no file named, the list holds one "-" rather than being
// empty.
TEST(ParseArguments, CheckTakesSeveralFiles) {
  struct Case {
    std::vector<std::string_view> args;
    std::vector<std::string> inputs;
  };
  const Case cases[] = {
      {{"check"}, {"-"}},
      {{"check", "list.txt"}, {"list.txt"}},
      {{"check", "--meid", "-"}, {"-"}},
      {{"check", "a.txt", "--meid", "b.txt", "--", "-c.txt"}, {"a.txt", "b.txt", "-c.txt"}},
  };
  for (const Case& c : cases) {
    const ParseResult r = Parse(c.args);
    ASSERT_EQ(r.kind, ParseResult::Kind::Run) << r.text;
    EXPECT_EQ(r.invocation.inputs, c.inputs);
    EXPECT_FALSE(r.invocation.duplicates);
  }
  EXPECT_TRUE(Parse({"check", "--duplicates", "a.txt"}).invocation.duplicates);
}

// CrLf applies when --eol is absent, and when the option is repeated the last one wins.
TEST(ParseArguments, LineEndOfTheOutput) {
  struct Case {
    std::vector<std::string_view> args;
    LineEnd end;
  };
  const Case cases[] = {
      {{"complete"}, LineEnd::CrLf},
      {{"complete", "--eol", "lf"}, LineEnd::Lf},
      {{"complete", "--eol=lf", "--eol=crlf"}, LineEnd::CrLf},
      {{"generate", "--start=1", "--eol=lf"}, LineEnd::Lf},
  };
  for (const Case& c : cases) {
    const ParseResult r = Parse(c.args);
    ASSERT_EQ(r.kind, ParseResult::Kind::Run) << r.text;
    EXPECT_EQ(r.invocation.line_end, c.end);
  }
}

// With no identifier the list stays empty, where check would put in a "-".
TEST(ParseArguments, InfoTakesAnyNumberOfIdentifiers) {
  struct Case {
    std::vector<std::string_view> args;
    bool json, meid;
    std::vector<std::string> ids;
  };
  // Identifiers are kept as typed, with inner blanks, and even "-" and the empty text count as
  // identifiers. In the last row "--meid" follows "--", so it joins the list and the mode must not
  // change.
  const Case cases[] = {
      {{"info"}, false, false, {}},
      {{"info", "--json"}, true, false, {}},
      {{"info", "35 145805 000001 2", "--meid", "a0000000002329"}, false, true, {"35 145805 000001 2", "a0000000002329"}},
      {{"info", "-", ""}, false, false, {"-", ""}},
      {{"info", "--json", "--", "-35-145805-000001-2", "--meid"}, true, false, {"-35-145805-000001-2", "--meid"}},
  };
  for (const Case& c : cases) {
    const ParseResult r = Parse(c.args);
    ASSERT_EQ(r.kind, ParseResult::Kind::Run) << r.text;
    EXPECT_EQ(r.invocation.command, Command::Info);
    EXPECT_EQ(r.invocation.json, c.json);
    EXPECT_EQ(r.invocation.mode == SerialMode::Meid, c.meid);
    EXPECT_EQ(r.invocation.ids, c.ids);
  }
}

// Help is answered even where the command line would otherwise fail: generate has no --start in
// these rows. The version is reported through the same result kind.
TEST(ParseArguments, HelpForTheProgramAndEachCommand) {
  struct Case {
    std::vector<std::string_view> args;
    std::string_view usage;
  };
  const Case cases[] = {
      {{"--help"}, "Usage: corvane COMMAND"},
      {{"-h"}, "Usage: corvane COMMAND"},
      {{"generate", "--help"}, "Usage: corvane generate --start BODY"},
      {{"generate", "--count", "1", "-h"}, "Usage: corvane generate"},
      {{"complete", "--help"}, "Usage: corvane complete [--meid] [--eol lf|crlf] [INPUT] [-o OUTPUT]"},
      {{"check", "--help"}, "Usage: corvane check [--meid] [--duplicates] [FILE ...]"},
      {{"info", "35145805000001", "--help"}, "Usage: corvane info [--json] [--meid] [ID ...]"},
      {{"--version"}, "corvane " CORVANE_VERSION_TEXT "\n"},
  };
  for (const Case& c : cases) {
    const ParseResult r = Parse(c.args);
    ASSERT_EQ(r.kind, ParseResult::Kind::Help) << c.usage;
    // Only the beginning is compared, so the rest of a help text can change without touching this
    // table.
    EXPECT_TRUE(r.text.starts_with(c.usage)) << r.text;
  }
}

// A message names the option alone, without its value: "--start=1" given to complete is reported
// as '--start'.
TEST(ParseArguments, ErrorsNameTheOptionOrArgument) {
  struct Case {
    std::vector<std::string_view> args;
    std::string_view message;
  };
  // "--count=" has an empty value, which is not a number, while "--count" at the end has a missing
  // one. An option that belongs to another command is reported as unknown. An identifier with a
  // leading dash is taken for a short option and named by its first character, '-3'; the info test
  // shows that "--" lets such an identifier through.
  const Case cases[] = {
      {{}, "corvane: missing command"},
      {{"frobnicate"}, "corvane: unknown command 'frobnicate'"},
      {{"generate"}, "corvane: --start: missing"},
      {{"generate", "--start"}, "corvane: --start: missing value"},
      {{"generate", "--start=1", "--count"}, "corvane: --count: missing value"},
      {{"generate", "--start=1", "--count", "x"}, "corvane: --count: not a whole number in the 32-bit range: 'x'"},
      {{"generate", "--start=1", "--count="}, "corvane: --count: not a whole number in the 32-bit range: ''"},
      {{"generate", "--start=1", "--step=2147483648"},
       "corvane: --step: not a whole number in the 32-bit range: '2147483648'"},
      {{"generate", "--start=1", "--copies", "1.5"},
       "corvane: --copies: not a whole number in the 32-bit range: '1.5'"},
      {{"generate", "--start=1", "--columns", " 3"},
       "corvane: --columns: not a whole number in the 32-bit range: ' 3'"},
      {{"generate", "--start=1", "--meid=yes"}, "corvane: --meid: takes no value"},
      {{"generate", "--start=1", "--frob"}, "corvane: unknown option '--frob'"},
      {{"generate", "--start=1", "-x"}, "corvane: unknown option '-x'"},
      {{"generate", "--start=1", "list.txt"}, "corvane: unexpected argument 'list.txt'"},
      {{"generate", "--start=1", "-o"}, "corvane: -o: missing value"},
      {{"complete", "a.txt", "b.txt"}, "corvane: unexpected argument 'b.txt'"},
      {{"complete", "--start=1"}, "corvane: unknown option '--start'"},
      {{"check", "-o", "out.txt"}, "corvane: unknown option '-o'"},
      {{"check", "--down"}, "corvane: unknown option '--down'"},
      {{"check", "--eol=lf"}, "corvane: unknown option '--eol'"},
      {{"complete", "--eol", "cr"}, "corvane: --eol: must be lf or crlf, not 'cr'"},
      {{"generate", "--start=1", "--eol"}, "corvane: --eol: missing value"},
      {{"info", "-o", "out.txt"}, "corvane: unknown option '-o'"},
      {{"info", "--json=yes"}, "corvane: --json: takes no value"},
      {{"info", "-35145805000001"}, "corvane: unknown option '-3'"},
  };
  for (const Case& c : cases) {
    const ParseResult r = Parse(c.args);
    ASSERT_EQ(r.kind, ParseResult::Kind::Error) << c.message;
    EXPECT_TRUE(r.text.starts_with(c.message)) << r.text;
    // The hint is searched for from "--help'" on, which leaves open what the text says before it.
    EXPECT_NE(r.text.find("--help' for more information.\n"), std::string::npos) << r.text;
  }
}

}  // namespace
}  // namespace corvane::cli
