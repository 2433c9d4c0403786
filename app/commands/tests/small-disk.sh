#!/bin/sh
# A tiny file system for the disk-full test: a 256 KiB tmpfs at DIR.
#   small-disk.sh start DIR   mount it (and leave a `mounted` marker), or,
#                             where mounting is not allowed, leave DIR plain
#   small-disk.sh stop DIR    unmount it
set -u
cmd=$1 dir=$2
case $cmd in
start)
  mkdir -p "$dir"
  mountpoint -q "$dir" || mount -t tmpfs -o size=256k corvane-small-disk "$dir" 2>/dev/null || true
  if mountpoint -q "$dir"; then : >"$dir/mounted"; fi
  ;;
stop)
  if mountpoint -q "$dir"; then umount "$dir"; fi
  ;;
esac
exit 0
