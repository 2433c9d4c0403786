/*
 * Holds the help texts of the ledger command: one for the command as a whole and one picked by
 * action. Both functions return views of string literals, which last as long as the program, so a
 * caller may keep them and nothing is allocated. The texts carry the line breaks and indentation
 * of the source. They restate by hand the defaults, limits and exit statuses that the code of the
 * actions decides, so a change there has to be carried over here.
 */
#include "ledger_help.h"

namespace corvane::cli {

// The literal starts right after the opening parenthesis, so the text has no blank first line, and
// it ends with a line break. A closing parenthesis followed directly by a double quote inside the
// text would end the literal early. The exit statuses are the general ones; actions where 1 has a
// meaning of its own, such as find and next, give it in their own text.
std::string_view LedgerHelp() {
  return R"(Usage: corvane ledger ACTION [OPTIONS]

Works with the range ledger: the record of every batch that 'corvane generate
--ledger' has written, kept so that no identifier is issued twice, on one
station or on many. LEDGER is a SQLite file, created on first use, or a
PostgreSQL server, postgresql://[USER@]HOST[:PORT]/DATABASE, shared by many
stations. Without --ledger, the environment variable CORVANE_LEDGER names it.
A server's password comes from libpq's password file (PGPASSFILE or
~/.pgpass) or PGPASSWORD, never from the URI.

Actions:
  init       create the ledger's schema, or upgrade it; may be run again
  list       list the batches, oldest first
  show       show one batch and its history
  check      tell whether a batch could be issued, without recording it
  void       void a batch, keeping its record
  confirm    mark a reserved batch issued, once its output is known complete
  next       the first free run of bodies under a TAC or manufacturer code
  usage      the bodies used and free under each TAC or manufacturer code
  export     the issued identifiers or batches as CSV or JSON, or a
             registration file with a device to a row
  import     record existing lists of identifiers as issued batches
  find       which batch holds an identifier, and where in its output
  log        the history of every batch: each change, who, where, when
  copy       copy every batch with its history into another ledger
  serve      a read-only web view of the ledger, for a browser

Run 'corvane ledger ACTION --help' for the options of an action.

Options:
  -h, --help  show this help

Exit status: 0 done; 1 refused: the batch shares identifiers with one
recorded before, or the batch's status does not allow the change; 2 trouble:
a bad argument, a ledger that cannot be reached or opened, an input or
output error.
)";
}

// The switch has no default, so a compiler that warns about unhandled enumerators points to an
// action added without a text. A new action also needs its line in the list in LedgerHelp.
std::string_view LedgerActionHelp(LedgerAction action) {
  switch (action) {
    // btree_gist gives PostgreSQL's GiST indexes support for plain scalar types, so that one index
    // can combine such a column with a range. Creating an extension takes a privilege on the
    // database that an ordinary user may lack, hence the note about the administrator.
    case LedgerAction::Init:
      return R"(Usage: corvane ledger init [--ledger LEDGER] [--roles]

Creates the ledger's schema, or upgrades an older one to this version,
keeping every batch. Running it again changes nothing. A server's database
must exist, and its user may create the extension btree_gist (or an
administrator creates it first).

Options:
  --ledger LEDGER  the ledger: a SQLite file or a postgresql:// URI
  --roles          on a server: set up the roles corvane_station (reserve,
                   issue, read) and corvane_supervisor (also void and
                   confirm), enforced by the server; run by the ledger's
                   owner
  -h, --help       show this help
)";
    // The reporting body is the first two digits of a TAC, so a batch under 00123456 is marked as
    // a test. The three filters narrow the list together, and --since includes the time it names.
    case LedgerAction::List:
      return R"(Usage: corvane ledger list [--ledger LEDGER] [--since TIME] [--station NAME]
                          [--status STATUS]

Lists the batches, oldest first, one a line: number, status, kind, first and
last identifier, distinct bodies, step, copies, station, operator, time (UTC)
and output. Batches under a test TAC (reporting body 00) are marked "test".

Options:
  --ledger LEDGER  the ledger: a SQLite file or a postgresql:// URI
  --since TIME     only batches recorded at or after TIME (UTC), as
                   2026-12-17 or 2026-12-17T08:00:00Z
  --station NAME   only batches of this station
  --status STATUS  only batches in this status: reserved, issued or voided
  -h, --help       show this help
)";
    // Takes a single batch number, the one that list and find print in their batch column. For the
    // events of all batches together there is log.
    case LedgerAction::Show:
      return R"(Usage: corvane ledger show [--ledger LEDGER] ID

Shows every field of batch ID, then its history: an "event" line for each
change, oldest first, with its time, station, operator, process and reason.

Options:
  --ledger LEDGER  the ledger: a SQLite file or a postgresql:// URI
  -h, --help       show this help
)";
    // --count counts entries, not bodies: --count 6 --copies 2 --step 2 covers three bodies, the
    // start, start + 2 and start + 4. With --down as well they are the start, start - 2 and start
    // - 4.
    case LedgerAction::Check:
      return R"(Usage: corvane ledger check [--ledger LEDGER] --start BODY [--meid] [--step N]
                           [--down] [--copies N] [--count N] [--cross-prefix]

Tells whether 'corvane generate' with these options would be accepted by the
ledger, and records nothing: exit 0 when it would, 1 with the same message
as generate's when it would be refused.

Options:
  --ledger LEDGER  the ledger: a SQLite file or a postgresql:// URI
  --start BODY     the first body (required)
  --meid           MEID (hexadecimal) instead of IMEI (decimal)
  --step N         the distance between two bodies, signed (default 1)
  --down           count downwards: negates the step
  --copies N       how often each entry is repeated (default 1)
  --count N        the number of entries, repeats included (default 1)
  --cross-prefix   allow the batch to run from one TAC or manufacturer code
                   into the next
  -h, --help       show this help
)";
    // Because the bodies become free while the record stays, a later batch can hold the same
    // identifiers as a voided one. This is why find may print several rows for one identifier.
    case LedgerAction::Void:
      return R"(Usage: corvane ledger void [--ledger LEDGER] ID --reason TEXT [--force]

Voids batch ID: its bodies are free again, and its record stays, with the
reason. An issued batch is voided only with --force: its identifiers may
already be on devices.

Options:
  --ledger LEDGER  the ledger: a SQLite file or a postgresql:// URI
  --reason TEXT    why the batch is voided (required)
  --force          void an issued batch too
  -h, --help       show this help
)";
    // CheckBatchOutput does the comparing. Columns recorded for the batch win over those of the
    // file's first line, while the line ends come from the file. Without a recorded number of
    // entries, 3 bodies with 2 copies may give 5 or 6 identifiers: (3 - 1) * 2 + 1 up to 3 * 2.
    // Only a regular file is accepted, so --file cannot name a pipe.
    case LedgerAction::Confirm:
      return R"(Usage: corvane ledger confirm [--ledger LEDGER] [--file FILE] ID

Marks the reserved batch ID issued, for a run that was killed or lost its
ledger after writing, once its output is found to hold exactly the batch's
identifiers, in order, as generate writes them (its entries per line and
line ends are read from the file). The output's SHA-256 is recorded. The
output is the file recorded for the batch, or FILE. Exit 1, with the first
line that differs, when it does not hold them.

Options:
  --ledger LEDGER  the ledger: a SQLite file or a postgresql:// URI
  --file FILE      the batch's output, when it has moved or was written to
                   standard output
  -h, --help       show this help
)";
    // A body has 14 characters and the prefix takes 8, so 6 are left to count with: no run can be
    // longer than 1,000,000 bodies under a TAC or 16,777,216 under a manufacturer code. Voided
    // batches do not stand in the way of a run.
    case LedgerAction::Next:
      return R"(Usage: corvane ledger next [--ledger LEDGER] --prefix PREFIX --count N [--meid]

Prints the first body of the first run of N bodies under the TAC (IMEI, 8
digits) or manufacturer code (MEID, 8 hexadecimal digits) PREFIX that shares
no body with a reserved or issued batch: a start for 'corvane generate
--start BODY --count N'. Exit 1 when no such run is left.

Options:
  --ledger LEDGER  the ledger: a SQLite file or a postgresql:// URI
  --prefix PREFIX  the TAC or manufacturer code (required)
  --count N        the number of bodies (required)
  --meid           a manufacturer code instead of a TAC
  -h, --help       show this help
)";
    // The two totals are 10 to the 6th and 16 to the 6th, from the six characters after the
    // prefix. Truncating keeps the share from looking higher than it is: 899,999 bodies of
    // 1,000,000 print as 89.9 %, where rounding would show 90.0 %, the mark at which the warning
    // starts.
    case LedgerAction::Usage:
      return R"(Usage: corvane ledger usage [--ledger LEDGER] [--prefix PREFIX [--meid]]
                           [--format text|json]

Prints, for each TAC (IMEI) and manufacturer code (MEID) that any batch
reaches, or for PREFIX alone, how its 1,000,000 (IMEI) or 16,777,216 (MEID)
bodies are used: issued, reserved (both taken), voided (counted apart: free
again), free, the largest run of consecutive free bodies, the first free
body, and the share taken, truncated to 0.1 %, with a warning from 90 % on.
Test TACs are marked "test". With --format json, one object a line.

Options:
  --ledger LEDGER     the ledger: a SQLite file or a postgresql:// URI
  --prefix PREFIX     only this TAC or manufacturer code
  --meid              PREFIX is a manufacturer code
  --format text|json  the format (default text)
  -h, --help          show this help
)";
    // The format names must match those in FormatOf, which takes an unknown name for CSV, and the
    // default "whitelist" is set in RunExport. As an example of the division, a batch of 5
    // identifiers with --per-device 2 fills two devices and leaves one over, so it is refused.
    case LedgerAction::Export:
      return R"(Usage: corvane ledger export [--ledger LEDGER] [--format FORMAT] [--since TIME]
                            [--batches | --per-device N] [--make TEXT ...]
                            [-o FILE] [ID ...]

Writes the identifiers of the issued batches, one a row with its check
character, for registration portals: CSV with the header
"identifier,kind,batch" or JSON, one object a line. With --batches, a row per
batch instead. Only the batches ID when given.

Registration files take a device to a row: --per-device N gives each
batch's identifiers in order, N to a device (IMEI 1 and IMEI 2 of a
dual-SIM phone with N = 2); a batch that does not divide by N is refused,
naming the identifiers left over. --format dirbs writes the registration
list "approved_imei,make,model,status,model_number,brand_name,device_type,
radio_interface,device_id" (approved_imei: the 14-digit body; device_id:
BATCH-DEVICE), and --format tsv-devices a device to a line, its IMEIs
separated by tabs, no header. Both take IMEIs only. Identifiers are written
as text, never as numbers.

Options:
  --ledger LEDGER         the ledger: a SQLite file or a postgresql:// URI
  --format csv|json|dirbs|tsv-devices
                          the format (default csv)
  --since TIME            only batches recorded at or after TIME (UTC)
  --batches               a row per batch instead of per identifier
  --per-device N          N identifiers to a device, a device to a row
  --make TEXT             dirbs: the make column; likewise --model,
                          --model-number, --brand, --device-type,
                          --radio-interface and --device-status (the
                          status column, default "whitelist")
  -o FILE                 the output file (default: standard output)
  -h, --help              show this help
)";
    // An IPv6 address stands in brackets because its own colons could not be told from the one
    // before the port. The rule on Host keeps a web page loaded under some other name, which
    // resolves to this address, from reading the ledger through the user's browser.
    case LedgerAction::Serve:
      return R"(Usage: corvane ledger serve [--ledger LEDGER] [--listen ADDRESS:PORT]

Serves a read-only view of the ledger to a web browser: the usage of each TAC
or manufacturer code, the batches, one batch, where identifiers stand, the
identifiers issued per day, and the exports; /api gives each page's data as
JSON. It listens on 127.0.0.1:8080 unless --listen names another address
([::1]:PORT for IPv6; PORT 0 lets the system choose). It answers GET and HEAD
only, and only requests whose Host is an IP address, the listening name, or
localhost on loopback. A SQLite ledger is opened read-only; on a server every
transaction is read-only (a login that may only SELECT is enough). A line per
request goes to standard error. Ctrl+C (SIGINT) or SIGTERM stops it.

Options:
  --ledger LEDGER          the ledger: a SQLite file or a postgresql:// URI
  --listen ADDRESS:PORT    where to listen (default 127.0.0.1:8080)
  -h, --help               show this help
)";
    // Bodies ending in 10, 12 and 14 make one batch with step 2. Only the first identifier of a
    // line counts here, unlike in find, which takes each column, so a list with several to a line
    // is recorded only in part.
    case LedgerAction::Import:
      return R"(Usage: corvane ledger import [--ledger LEDGER] [--meid] [--station NAME]
                            [--operator NAME] FILE...

Records existing lists as issued batches: the first identifier of each line
(15 characters with its check character, or a 14-character body) is read.
Runs of evenly spaced bodies become one batch each. Nothing is recorded when
any body is already issued or reserved; each such line is reported as
"FILE:LINE: already issued in batch N", and the exit status is 1.

Options:
  --ledger LEDGER  the ledger: a SQLite file or a postgresql:// URI
  --meid           the lists hold MEIDs
  --station NAME   the station to record (default: the host name)
  --operator NAME  the operator to record (default: the login name)
  -h, --help       show this help
)";
    // The exit status comes from all_issued in RunFind. Identifiers given as ID are reported
    // before those of the lists, wherever --file stands among the arguments, because RunFind
    // starts from the former and appends the latter.
    case LedgerAction::Find:
      return R"(Usage: corvane ledger find [--ledger LEDGER] [--meid] [--format text|json]
                          [--file LIST ...] [ID ...]

For each identifier ID, and each of the lists LIST (read as 'corvane check'
reads them, several identifiers to a line too), tells which batch holds it:
number, status, station, operator, time and output, and where it stands in
that output: its number among the output's identifiers, and its line and
column (not known for batches recorded before the ledger kept the columns).
The check character is verified first. Fifteen decimal digits are an IMEI,
fifteen hexadecimal digits with a letter a MEID; --meid reads every one as a
MEID.

Exit status: 0 when every identifier is in an issued batch; 1 when any is
not, is only in reserved or voided batches, or is not a valid identifier.

Options:
  --ledger LEDGER     the ledger: a SQLite file or a postgresql:// URI
  --file LIST         read identifiers from LIST ("-": standard input)
  --meid              the identifiers are MEIDs
  --format text|json  a tab-separated table (default) or a JSON object a line
  -h, --help          show this help
)";
    // --since and --station select events, not batches: an old batch voided yesterday appears with
    // that event alone when TIME lies after its other events.
    case LedgerAction::Log:
      return R"(Usage: corvane ledger log [--ledger LEDGER] [--since TIME] [--station NAME]
                         [--format text|json]

Lists the history of every batch, oldest first: each event (reserved,
issued, voided, confirmed, imported, copied) with its batch, time (UTC),
station, operator, process (number@host), the batch's status after it and
the reason. The history is only ever added to.

Options:
  --ledger LEDGER     the ledger: a SQLite file or a postgresql:// URI
  --since TIME        only events at or after TIME (UTC)
  --station NAME      only events of this station
  --format text|json  a tab-separated table (default) or a JSON object a line
  -h, --help          show this help
)";
    // RunCopy names each batch in conflict on standard error and ends with "nothing copied". Its
    // list of batches is not filtered, so voided and reserved ones go along with the issued ones.
    case LedgerAction::Copy:
      return R"(Usage: corvane ledger copy [--ledger LEDGER] --to LEDGER

Copies every batch of the ledger, with its record as it is (station,
operator, time, SHA-256, status) and its history, into the ledger --to (made
with 'corvane ledger init'), adding a "copied" event to each: to move a
station's SQLite ledger onto the factory's server. All or nothing: a batch
that shares an identifier with one already there refuses the copy (exit 1).

Options:
  --ledger LEDGER  the ledger to copy from
  --to LEDGER      the ledger to copy into
  -h, --help       show this help
)";
  }
  // Reached only for a value that matches no case. The view is empty and its data pointer is null,
  // so it must not be handed to a function that expects a C string.
  return {};
}

}  // namespace corvane::cli
