#!/bin/sh
# Debian's own package check: lintian on every .deb of PACKAGE_DIR must
# report no error and no warning (overrides, each with its reason, are
# shipped in the packages themselves).
#   lintian_test.sh PACKAGE_DIR
set -eu
status=0
for deb in "$1"/*.deb; do
  echo "=== lintian $(basename "$deb")"
  report=$(lintian --display-level '>=warning' --tag-display-limit 0 "$deb" 2>&1) || true
  [ -z "$report" ] || echo "$report"
  if echo "$report" | grep -q '^[EW]: '; then status=1; fi
done
[ "$status" = 0 ] && echo "lintian: no error, no warning" || echo "FAIL: lintian reported errors or warnings"
exit $status
