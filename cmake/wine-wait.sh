# Sourced by the shell tests under Wine: failing, and waiting for a
# condition up to a generous deadline (never a fixed sleep).
fail() { echo "FAIL: $*" >&2; exit 1; }
# wait_for DESCRIPTION COMMAND...: retries the command for up to 120 s.
wait_for() {
  what=$1; shift
  i=0
  until "$@" >/dev/null 2>&1; do
    i=$((i + 1)); [ $i -le 600 ] || fail "timed out waiting for $what"
    sleep 0.2
  done
}
