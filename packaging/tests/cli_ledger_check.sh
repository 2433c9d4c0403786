# Sourced by the packages' Wine tests (after cmake/wine-wait.sh): the console
# tool of an unpacked or installed Corvane keeps a range ledger in a SQLite
# file with what it carries, and Python's sqlite3 reads what it recorded.
# cli_ledger_check RUN LEDGER DATABASE WORK
#   run in the folder of corvane-cli.exe; LEDGER is the --ledger value as a
#   Windows user types it, DATABASE the same file for this script, WORK a
#   folder for the script's files.
cli_ledger_check() {
  local run=$1 ledger=$2 database=$3 work=$4 status=0
  rm -f '批次 一.txt' '批次 二.txt'
  "$run" ./corvane-cli.exe ledger init --ledger "$ledger" </dev/null >"$work/init.txt" ||
    fail "corvane-cli.exe ledger init: exit $?"
  iconv -f GBK -t UTF-8 "$work/init.txt"
  [ -f "$database" ] || fail "ledger init made no $database"
  "$run" ./corvane-cli.exe generate --start 35145805000100 --count 500 -o '批次 一.txt' --ledger "$ledger" </dev/null ||
    fail "corvane-cli.exe generate --ledger: exit $?"
  # Its last body, 35145805000599, is the other batch's too.
  "$run" ./corvane-cli.exe generate --start 35145805000599 --count 10 -o '批次 二.txt' --ledger "$ledger" \
    </dev/null 2>"$work/refused.txt" || status=$?
  [ $status -eq 1 ] || fail "an overlapping batch: exit $status, not 1"
  [ ! -e '批次 二.txt' ] || fail "the refused batch was written"
  grep -q 'refused: batch 1 ' "$work/refused.txt" || fail "the refusal does not name batch 1: $(cat "$work/refused.txt")"
  python3 - "$database" '批次 一.txt' <<'PY' || fail "the ledger's record"
import hashlib, sqlite3, sys
with open(sys.argv[2], "rb") as f:
    digest = hashlib.sha256(f.read()).hexdigest()
rows = sqlite3.connect(sys.argv[1]).execute(
    "SELECT kind, start_body, body_count, step, copies, status, output, sha256 FROM batches").fetchall()
expected = [("IMEI", "35145805000100", 500, 1, 1, "issued", sys.argv[2], digest)]
if [tuple(r[:6]) + (r[6].replace("\\", "/").rsplit("/", 1)[-1],) + r[7:] for r in rows] != expected:
    sys.exit(f"the ledger holds {rows}, not {expected}")
PY
  echo "corvane-cli.exe: ledger init, a batch recorded (read back with sqlite3), the overlapping one refused with exit 1"
}
