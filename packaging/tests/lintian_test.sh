#!/bin/sh
# Debian's own package check: lintian on every .deb of PACKAGE_DIR, with
# its pedantic and informational tags, must report no tag at all; the
# packages ship no overrides.
#   lintian_test.sh PACKAGE_DIR
set -eu
status=0
for deb in "$1"/*.deb; do
  echo "=== lintian $(basename "$deb")"
  report=$(lintian --pedantic --display-info --display-experimental --tag-display-limit 0 "$deb" 2>&1) || true
  [ -z "$report" ] || echo "$report"
  # A tag line is "X: package: tag ..." (E, W, I, P, X, O or C).
  if echo "$report" | grep -q '^[A-Z]: '; then status=1; fi
  if dpkg-deb --contents "$deb" | grep -q 'lintian/overrides'; then
    echo "FAIL: $(basename "$deb") ships lintian overrides"
    status=1
  fi
done
[ "$status" = 0 ] && echo "lintian: no tag of any level" || echo "FAIL: lintian reported tags"
exit $status
