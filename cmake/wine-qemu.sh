# Sourced by the Wine scripts and by .ci/setup: the 32-bit runner of
# machines whose kernel runs no 32-bit programs (IA-32 emulation off).
#
# There Wine's 32-bit loader runs under qemu-i386 (user-mode emulation), taken
# from Debian's qemu-user package of bookworm-backports. The package is not
# installed: it would register binfmt_misc handlers, which change how the
# whole machine runs foreign programs. Its qemu-i386 alone is kept in a folder
# of our own, beside a tree laid out like /usr:
#
#   DIR/qemu-i386
#   DIR/lib/wine/wine64           a copy of the 64-bit loader
#   DIR/lib/wine/wine             a copy of the 32-bit loader
#   DIR/lib/wine/wine-preloader   a script: starts its first argument (the
#                                 32-bit loader) under DIR/qemu-i386
#   DIR/lib/wine/wineserver, DIR/lib/{i386,x86_64}-linux-gnu/wine and
#   DIR/share/wine                links to the installed Wine
#
# The loaders find their libraries, and the programs that they start, beside
# their own file; copies are needed because they look through links. The
# 64-bit loader runs the prefix natively, and every 32-bit program that Wine
# starts goes through wine-preloader, so through qemu-i386.
#
# CORVANE_WINE_QEMU=1 takes the runner also on a machine that runs 32-bit
# programs, to measure what it costs.

CORVANE_QEMU_DIR=${CORVANE_QEMU_DIR:-${XDG_CACHE_HOME:-${HOME:-/tmp}/.cache}/corvane/wine-qemu}

# True when Wine's 32-bit programs need the runner on this machine.
wine_needs_qemu() {
  [ -n "${CORVANE_WINE_QEMU:-}" ] || ! /usr/lib/wine/wine --version >/dev/null 2>&1
}

# True when the runner is in place and made from the installed Wine.
wine_qemu_ready() {
  [ -x "$CORVANE_QEMU_DIR/qemu-i386" ] && [ -x "$CORVANE_QEMU_DIR/lib/wine/wine-preloader" ] &&
    cmp -s /usr/lib/wine/wine "$CORVANE_QEMU_DIR/lib/wine/wine" &&
    cmp -s /usr/lib/wine/wine64 "$CORVANE_QEMU_DIR/lib/wine/wine64"
}

# Fetches qemu-i386 when it is missing and (re)makes the loader tree; quiet
# when both are there. Called by .ci/setup, which defines apt_update
# (.ci/apt.sh). apt has a configuration of its own here: a sources
# list naming bookworm-backports on the mirror of the system's sources, and
# its own lists and cache folders, so that the system's apt is not touched.
wine_qemu_install() {
  dir=$CORVANE_QEMU_DIR
  if [ ! -x "$dir/qemu-i386" ]; then
    mirror=$(apt-get indextargets --format '$(REPO_URI) $(RELEASE)' 'Identifier: Packages' |
             awk '$2 == "bookworm" { print $1; exit }')
    [ -n "$mirror" ] || { echo "setup: no bookworm mirror in the apt sources" >&2; return 1; }
    echo "setup: fetching qemu-i386 (qemu-user of bookworm-backports, $mirror) into $dir (this kernel runs no 32-bit programs; Wine's 32-bit loader runs under it)"
    work=$(mktemp -d)
    mkdir -p "$work/lists/partial" "$work/cache/archives/partial" "$work/parts" "$work/deb"
    echo "deb [arch=amd64 signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] $mirror bookworm-backports main" \
      >"$work/sources.list"
    set -- -q -o Dir::Etc::SourceList="$work/sources.list" -o Dir::Etc::SourceParts="$work/parts" \
           -o Dir::State::Lists="$work/lists" -o Dir::Cache="$work/cache" -o APT::Sandbox::User=root
    if ! { apt_update "bookworm-backports' list, which has qemu-user" "$@" &&
           (cd "$work/deb" && apt-get "$@" download qemu-user/bookworm-backports >/dev/null) &&
           dpkg -x "$work"/deb/qemu-user_*.deb "$work/x" &&
           "$work/x/usr/bin/qemu-i386" --version | head -n 1; }; then
      rm -rf "$work"
      echo "setup: could not fetch qemu-i386" >&2
      return 1
    fi
    mkdir -p "$dir"
    mv "$work/x/usr/bin/qemu-i386" "$dir/qemu-i386.new"
    mv "$dir/qemu-i386.new" "$dir/qemu-i386"
    rm -rf "$work"
  fi
  wine_qemu_ready && return 0
  echo "setup: making the Wine loaders that run 32-bit programs under qemu-i386 in $dir (the i686 build's tests run through them)"
  rm -rf "$dir/lib" "$dir/share"
  mkdir -p "$dir/lib/wine" "$dir/lib/i386-linux-gnu" "$dir/lib/x86_64-linux-gnu" "$dir/share"
  ln -s /usr/lib/i386-linux-gnu/wine "$dir/lib/i386-linux-gnu/wine"
  ln -s /usr/lib/x86_64-linux-gnu/wine "$dir/lib/x86_64-linux-gnu/wine"
  ln -s /usr/share/wine "$dir/share/wine"
  ln -s /usr/lib/wine/wineserver "$dir/lib/wine/wineserver"
  cat >"$dir/lib/wine/wine-preloader" <<'EOF'
#!/bin/sh
# Wine starts each 32-bit program as: wine-preloader LOADER ARGS...
exec "$(dirname "$0")/../../qemu-i386" "$@"
EOF
  chmod 755 "$dir/lib/wine/wine-preloader"
  cp /usr/lib/wine/wine64 "$dir/lib/wine/wine64"
  cp /usr/lib/wine/wine "$dir/lib/wine/wine"
}
