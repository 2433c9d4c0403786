# Sourced by the Wine scripts: sets WINE to the loader to start programs with.
# Debian's `wine` always takes the 32-bit loader once wine32 is installed,
# but some kernels run no 32-bit programs at all (IA-32 emulation off); there
# the 64-bit loader of the runner in wine-qemu.sh starts the programs, and
# runs the 32-bit ones under qemu-i386. Without the runner (.ci/setup makes
# it) the 64-bit loader runs the x86-64 programs, and i686 programs cannot run.
# A script outside cmake/ sets CORVANE_WINE_SCRIPTS to this folder first.
. "${CORVANE_WINE_SCRIPTS:-$(dirname "$0")}/wine-qemu.sh"

# True when this machine runs Wine's 32-bit loader itself.
wine_runs_i386() { /usr/lib/wine/wine --version >/dev/null 2>&1; }

# True when the i686 programs run here, directly or under qemu-i386.
wine_runs_win32() { wine_runs_i386 && [ -z "${CORVANE_WINE_QEMU:-}" ] || wine_qemu_ready; }

if wine_needs_qemu && wine_qemu_ready; then
  WINE=$CORVANE_QEMU_DIR/lib/wine/wine64
  WINELOADER=$WINE; export WINELOADER
elif [ -x /usr/lib/wine/wine64 ] && ! wine_runs_i386; then
  WINE=/usr/lib/wine/wine64
  WINELOADER=$WINE; export WINELOADER
else
  WINE=wine
fi
