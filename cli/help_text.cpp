/*
 * Hands out the fixed texts that tell a user how to run the tool: the overall help, the help of
 * one command, the version line and the words that name the commands. The texts written here are
 * literals built into the program, so the views returned stay valid for its whole run and nobody
 * frees them; the ledger's help is fetched from LedgerHelp instead. No state is shared and the
 * functions can be called in any order. The texts describe limits, defaults and exit codes that
 * other code carries out, so a change of behaviour there needs a change of wording here.
 */
#include "help_text.h"

#include "corvane_version.h"
#include "ledger_help.h"

namespace corvane::cli {

std::string_view ProgramHelp() {
  // The literal is raw, so quotes, backslashes and line breaks come out as typed, and the text
  // starts right after the opening parenthesis to avoid a blank first line. A closing parenthesis
  // followed directly by a double quote would end the literal early; the quoted word Unicode in
  // parentheses gets by because its quote comes first.
  return R"(Usage: corvane COMMAND [OPTIONS]

Writes and checks lists of IMEI and MEID identifiers as text files with
CR LF line ends, byte for byte as the Corvane window writes them.

Input lines end at LF or CR LF (a CR on its own stays in its line). Here the
tool differs from the window, which ends lines at CR LF only: lists written
on Linux and macOS and by most scripts end their lines with LF alone, and
the window would take such a list as one line. On input without a bare LF
the output is exactly the window's. A UTF-8 byte-order mark is kept and
counts as no character; a text in UTF-16 or UTF-32 ("Unicode") is refused
before anything is written. GBK text passes as it is.

Commands:
  generate   write a sequence of identifiers with their check characters
  complete   append the check character to every line of a file of bodies
  check      report the lines whose check character is wrong
  info       show what an IMEI, IMEISV or MEID is: valid or not, its forms,
             its parts and, for a MEID, its decimal form and pseudo-ESN
  ledger     keep the range ledger: the record of every batch written, so
             that no identifier is issued twice

Run 'corvane COMMAND --help' for the options of a command, and
'corvane --version' for the version.

Exit status, the same in every command:
  0  done, and everything checked is valid
  1  done, and 'check' found a bad line or 'info' an invalid identifier
  2  trouble: a bad argument, an input or output error (a missing or
     unreadable input, a directory given as a file, a full disk), or not
     enough memory
'generate' exits with 1 when its ledger refuses the batch; 'complete' exits
with 0 or 2. 'ledger' exits with 1 when the ledger refuses the request.
)";
}

// The three literals are joined at compile time, so CORVANE_VERSION_TEXT has to expand to a quoted
// string; bare digits and dots would not compile.
std::string_view VersionText() { return "corvane " CORVANE_VERSION_TEXT "\n"; }

// The switch has no default label, so a compiler that checks switches over enums can point out a
// command added without a text. A new command also needs its word in CommandName and its entry in
// the list of ProgramHelp.
std::string_view CommandHelp(Command command) {
  switch (command) {
    // The warnings described in this text are the cases of GenerateWarnings. From 99999999999999
    // with --count 2, entry 2 is named as the first with 15 digits; with --copies 2 and --count 3
    // it is entry 3, because entries 1 and 2 share the start body.
    case Command::Generate:
      // In the example, 5 entries of 2 copies need (5 + 2 - 1) / 2 = 3 bodies, ending in 01, 01,
      // 02, 02 and 03; 3 columns put three entries on the first line and two on the second. The
      // first entry is 351458050000012: the Luhn sum of its body is 28, and the check digit 2
      // brings it to 30.
      return R"(Usage: corvane generate --start BODY [--meid] [--step N] [--down]
                        [--copies N] [--columns N] [--count N] [--eol lf|crlf]
                        [-o FILE] [--ledger LEDGER] [--station NAME]
                        [--operator NAME] [--cross-prefix]

Writes COUNT entries: the start body with its check character, then bodies
advanced by STEP, each repeated COPIES times, COLUMNS entries to a line
separated by single spaces, every line followed by CR LF (or LF with
--eol lf). A short last line ends with a space.

Options:
  --start BODY   the first body, taken byte for byte as given; it may be empty
                 or hold spaces (required)
  --meid         MEID (hexadecimal) instead of IMEI (decimal)
  --step N       the distance between two bodies, signed (default 1)
  --down         count downwards: negates the step
  --copies N     how often each entry is repeated (default 1; below 1 counts 1)
  --columns N    entries per line (default 1; below 1 counts 1)
  --count N      the number of entries, repeats included (default 1; 0 or
                 less writes an empty file)
  -o FILE        the output file, written under a temporary name beside it
                 and put in place once complete; '-' or none writes to
                 standard output
  --eol lf|crlf  the line end: crlf (the default, as the window writes) or lf
  --ledger LEDGER
                 check the batch against the range ledger LEDGER (a SQLite
                 file or a postgresql:// URI; default: CORVANE_LEDGER) and
                 reserve it before writing; marked issued once in place
  --station NAME the station to record (default: the host name)
  --operator NAME
                 the operator to record (default: the login name)
  --cross-prefix allow the batch to run from one TAC or manufacturer code
                 into the next
  -h, --help     show this help

Numbers are whole numbers from -2147483648 to 2147483647. A long option takes
its value as the next argument or after '=', as in --step=-5.

Without a ledger the entries are written as asked, byte for byte as the
window writes them, but a warning on standard error names the first entry
that is no identifier: when the start body holds a byte outside its
alphabet, when an IMEI body grows past 14 digits, when a MEID body wraps
past FFFFFFFFFFFFFF, and when a body would fall below 0.

With a ledger, the batch is recorded as reserved before anything is written,
and only batches of valid 14-character bodies within one TAC or manufacturer
code are accepted. A run that fails voids its reservation; a run that is
killed leaves it reserved: 'corvane ledger confirm' or 'void' settles it.

Exit status: 0 when the file has been written, 1 when the ledger refuses the
batch (it names the batch recorded before that shares an identifier; nothing
is written), 2 on trouble (a bad argument, an output error, a ledger that
cannot be reached).

Example:
  corvane generate --start 35145805000001 --count 5 --copies 2 \
      --columns 3 -o list.txt
)";
    case Command::Complete:
      // That OUTPUT may be INPUT depends on the output being a replacement, as OutputFile::Replace
      // makes it: the open input keeps reading the old file while the new one grows under another
      // name, until the rename. OutputFile::Create would break this, since its O_TRUNC empties the
      // file before it has been read. The limit of 14 bytes fits the one in the text for check: a
      // completed line of 14 has 15, the shortest that check tests.
      return R"(Usage: corvane complete [--meid] [--eol lf|crlf] [INPUT] [-o OUTPUT]

Splits INPUT into lines, removes the ASCII and full-width spaces of every
line and appends its check character to every line of 14 bytes or more.
Each line is written followed by CR LF (or LF with --eol lf). The input is
read and completed as it comes, so memory stays small at any size and any
line length.

A line ends at LF, and a CR right before that LF belongs to the line end; a
CR on its own stays in its line. The window ends lines at CR LF only and
takes a list with LF line ends as one line; on input without a bare LF both
write the same bytes. A UTF-8 byte-order mark at the start is copied to the
output and counts as no character. A text in UTF-16 or UTF-32 is refused
(exit 2) before the output is touched: save it as ANSI or UTF-8 text. A
zero byte, which the window takes as the end of its line, stops the run
(exit 2) with the file and line named, and OUTPUT is not put in place.

INPUT defaults to standard input and OUTPUT to standard output; '-' names
them too. OUTPUT is written under a temporary name beside it and takes its
own name only once complete, so an interrupted run leaves the old file as it
was; OUTPUT may therefore be INPUT itself.

Options:
  --meid         MEID (hexadecimal) instead of IMEI (decimal)
  -o OUTPUT      the output file, put in place once complete
  --eol lf|crlf  the line end: crlf (the default, as the window writes) or lf
  -h, --help     show this help

Exit status: 0 when the output has been written, 2 on trouble (a bad
argument, an input or output error).
)";
    case Command::Check:
      // A field of 15 bytes is a body of 14 and its check character, so a line from --columns 3
      // has 3 * 15 + 2 = 47 bytes and yields three reports at most. In the example the wrong
      // character counts as bad and the repeated identifier only as a duplicate, which is why the
      // summary shows 1 of each; either one alone is enough for exit status 1.
      return R"(Usage: corvane check [--meid] [--duplicates] [FILE ...]

Splits each FILE (default standard input, also '-') into lines as 'complete'
does (at LF or CR LF) and cleans them as it does, then tests every line of 15
bytes or more: its last character must be the check character of the bytes
before it. MEID letters may be in either case. Prints 'LINE: expected C,
found D' for every bad line (LINE counts from 1; a byte that is not
printable ASCII is shown as \xHH; with several files, 'FILE:LINE: ...'),
then 'N lines, M bad, K too short' over all files.

A line that holds several identifiers separated by single spaces, as
'generate --columns' writes them (each field 15 bytes or more), is checked
one identifier at a time: its reports give 'LINE:COLUMN', the summary counts
the identifiers after the lines, and M counts bad identifiers. A line that
is one identifier written with spaces is read whole.

With --duplicates it also reports, after the lines, every identifier that
stands more than once across all the files, as 'FILE:LINE: duplicate of
FILE:LINE' (the place where it stood first), and counts them in the summary.
The columns count too, so copies that 'generate --copies' wrote on purpose
are reported as duplicates. The identity is the body, the cleaned line
without its check character, so spaces and the check character do not
matter, and with --meid neither does the case of the letters. Lines too
short to be identifiers are not compared. A file given twice, under any
name, is read once, with a warning.

A line of more than 256 bytes is bad as 'LINE: too long (LENGTH bytes):
START...'. From a terminal or a pipe each bad line is reported as soon as it
has been read. A FILE that cannot be read is named on standard error; the
other files are still checked and reported, and the exit status is 2.

Options:
  --meid         MEID (hexadecimal) instead of IMEI (decimal)
  --duplicates   report the identifiers that stand more than once
  -h, --help     show this help

Exit status: 0 when every line is fine, 1 when a line is bad or an
identifier stands twice, 2 on trouble (a bad argument, an input that cannot
be read, an output error).

Example:
  $ corvane check --duplicates station1.txt station2.txt
  station1.txt:4: expected 2, found 3
  station2.txt:2: duplicate of station1.txt:7
  2000 lines, 1 bad, 0 too short, 1 duplicate
)";
    // RunInfo cuts the start of an overlong line at kShownStart, so the 64 bytes named here have
    // to follow that constant. The JSON keys are listed in the order in which AppendJson fills its
    // values.
    case Command::Info:
      // The decimal widths follow from the hexadecimal ones: 8 hex digits reach 4294967295, which
      // takes 10 digits, and 6 reach 16777215, which takes 8. In the example the base-16 Luhn sum
      // of AF0123450ABCDE is 100, and C (12) brings it to 112 = 7 * 16, so that MEID is valid.
      return R"(Usage: corvane info [--json] [--meid] [ID ...]

Shows what each identifier ID is, by the published rules of IMEI, IMEISV and
MEID: whether it is valid (and if not, why), its forms with their check
characters, its parts and, for a MEID, its decimal form and pseudo-ESN.
Without an ID, reads identifiers from standard input, one a line (LF or
CR LF); empty lines are skipped. From a terminal or a pipe each line is
answered as soon as it has been read. A line of more than 256 bytes is no
identifier: it is reported as too long, with its first 64 bytes and its
length. Spaces and hyphens are removed and case is ignored. An ID that
starts with '-' goes after '--', which ends the options:
  corvane info -- -35145805000001

  14 or 15 digits        IMEI: TAC (8), serial (6), check digit (Luhn)
  16 digits              IMEISV: TAC, serial, software version number (2)
  14 or 15 hex digits    MEID with a letter A to F (or any, with --meid):
                         manufacturer code (8), serial (6), check character
                         (base-16 Luhn; decimal Luhn when all are digits)
  18 or 19 digits        MEID in decimal: manufacturer code (10, below 2^32),
                         serial (8, below 2^24), check digit (Luhn)

The pseudo-ESN is 80 and the last 6 hexadecimal digits of the SHA-1 digest
of the MEID's 7 bytes.

Options:
  --json         one JSON object a line with the keys input, type, valid,
                 error, body, check, tac, manufacturer, serial, svn, decimal,
                 decimal_check and pesn (null where a key does not apply)
  --meid         read every 14- or 15-digit identifier as a MEID
  -h, --help     show this help

Exit status: 0 when every identifier is valid, 1 when any is invalid, 2 on
trouble (a bad argument, an input or output error).

Example:
  corvane info "AF 01 23 45 0A BC DE C" 35-145805-000001-2
)";
    case Command::Ledger:
      // The view is passed on as it comes, so the storage behind it has to outlive this call.
      return LedgerHelp();
  }
  // Reached only with a value that is none of the enumerators above, such as a cast integer. The
  // empty view then keeps the function from running off its end, which would be undefined.
  return {};
}

// The words have to stay equal to those in the command list and the usage lines above, since a
// user types what the help shows.
std::string_view CommandName(Command command) {
  switch (command) {
    case Command::Generate: return "generate";
    case Command::Complete: return "complete";
    case Command::Check: return "check";
    case Command::Info: return "info";
    case Command::Ledger: return "ledger";
  }
  return {};
}

}  // namespace corvane::cli
