# Sourced by .ci/setup and .ci/third-party: apt-get that waits its turn.
#
# On a freshly booted Debian machine the daily unattended upgrade holds the
# package manager's locks just when the set-up runs; apt-get fails at once
# then unless it is told to wait. DPkg::Lock::Timeout makes it wait for the
# dpkg locks (/var/lib/dpkg/lock-frontend and lock), but `apt-get update`
# does not wait for the lock of the package lists (/var/lib/apt/lists/lock)
# with it (apt 2.6): apt_update waits for that one itself.

APT_LOCK_WAIT=${APT_LOCK_WAIT:-600}  # seconds

# apt_get ARGS...: apt-get as root, without questions, waiting for the locks.
apt_get() {
  ${SUDO:-} env DEBIAN_FRONTEND=noninteractive apt-get -o "DPkg::Lock::Timeout=${APT_TIMEOUT:-$APT_LOCK_WAIT}" "$@"
}

# apt_install WHY PACKAGE...: installs the packages, saying which and why,
# and saying so when it has to wait for another package manager (apt-get
# says nothing of its wait when its output is not a terminal).
apt_install() {
  local why=$1 log
  shift
  echo "setup: installing $* ($why)"
  log=$(mktemp)
  if APT_TIMEOUT=0 apt_get install -y -qq --no-install-recommends "$@" >"$log" 2>&1; then
    rm -f "$log"
    return 0
  fi
  if ! grep -q 'Could not get lock' "$log"; then
    cat "$log" >&2
    rm -f "$log"
    return 1
  fi
  echo "setup: waiting up to $APT_LOCK_WAIT s for another package manager to finish ($(grep -m 1 -o 'held by .*' "$log" || echo 'dpkg is locked'))"
  rm -f "$log"
  apt_get install -y -qq --no-install-recommends "$@" >/dev/null
}

# apt_update WHY [ARGS...]: `apt-get ARGS update`, saying what it fetches and
# why. It waits while another program holds the package lists, and tries
# once more after a transient network failure (a name that did not resolve,
# a mirror that did not answer or was caught syncing); any other failure
# ends it at once with apt-get's messages. Every failed download counts as a
# failure (APT::Update::Error-Mode=any): old lists are no base for a set-up.
apt_update() {
  local why=$1 log waited=0 retried=
  shift
  echo "setup: fetching the package lists ($why)"
  log=$(mktemp)
  while :; do
    if apt_get -q -o APT::Update::Error-Mode=any "$@" update >"$log" 2>&1; then
      rm -f "$log"
      return 0
    fi
    if grep -q 'Could not get lock' "$log" && [ "$waited" -lt "$APT_LOCK_WAIT" ]; then
      [ "$waited" -gt 0 ] ||
        echo "setup: waiting for another package manager to finish with the package lists ($(grep -m 1 -o 'held by .*' "$log" || echo 'locked'))"
      sleep 5
      waited=$((waited + 5))
      continue
    fi
    if [ -z "$retried" ] && grep -Eq 'Temporary failure|Could not resolve|Could not connect|Connection (timed out|failed|refused)|Unable to connect|Failed to fetch|Hash Sum mismatch|unexpected size|No route to host' "$log"; then
      echo "setup: fetching the package lists failed ($(grep -m 1 -E '^(E|W|Err):' "$log" | cut -c 1-160)); trying once more in 10 s"
      retried=1
      sleep 10
      continue
    fi
    cat "$log" >&2
    rm -f "$log"
    return 1
  done
}
