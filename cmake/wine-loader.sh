# Sourced by the Wine scripts: sets WINE to the loader to start programs with.
# Debian's `wine` always takes the 32-bit loader once wine32 is installed,
# but some kernels run no 32-bit programs at all (IA-32 emulation off); there
# the 64-bit loader runs the x86-64 programs, and i686 programs cannot run.

# True when this machine runs Wine's 32-bit loader.
wine_runs_i386() { /usr/lib/wine/wine --version >/dev/null 2>&1; }

if [ -x /usr/lib/wine/wine64 ] && ! wine_runs_i386; then
  WINE=/usr/lib/wine/wine64
  WINELOADER=$WINE; export WINELOADER
else
  WINE=wine
fi
