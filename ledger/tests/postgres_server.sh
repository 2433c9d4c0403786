#!/usr/bin/env bash
# A private PostgreSQL 15 cluster for the ledger's tests:
#   postgres_server.sh start DIR   initdb in DIR/data, start the server on
#                                  127.0.0.1 at a free port of its own, with a
#                                  database "ledger" owned by the password user
#                                  "station"; writes DIR/server.env
#   postgres_server.sh stop DIR    stop it and remove its data
#   postgres_server.sh halt DIR    stop it, keeping its data (for fault tests)
#   postgres_server.sh resume DIR  start it again on the same port
# The password is random, kept only in DIR/pgpass (mode 0600), which the
# tests use as PGPASSFILE. Run as root, the server runs as the user postgres
# (or nobody), in folders that user owns: DIR, or, when that user cannot
# reach DIR (a build folder under a private folder), a folder of its own
# under /tmp, named in DIR/server.env.
set -euo pipefail
action=$1
dir=$(realpath -m "$2")
bin=/usr/lib/postgresql/15/bin

if [ "$(id -u)" = 0 ]; then
  if id postgres >/dev/null 2>&1; then owner=postgres; else owner=nobody; fi
  as_owner() { runuser -u "$owner" -- "$@"; }
else
  owner=$(id -un)
  as_owner() { "$@"; }
fi

# Where the cluster lives: DIR, or the folder that server.env names.
cluster=$dir
if [ -f "$dir/server.env" ] && grep -q '^CLUSTER=' "$dir/server.env"; then
  cluster=$(sed -n 's/^CLUSTER=//p' "$dir/server.env")
fi
pg_ctl_run() { as_owner "$bin/pg_ctl" -D "$cluster/data" -l "$cluster/server.log" "$@"; }

case $action in
  start)
    if [ -f "$cluster/data/postmaster.pid" ]; then pg_ctl_run stop -m immediate >/dev/null 2>&1 || true; fi
    if [ "$cluster" != "$dir" ]; then rm -rf "$cluster"; fi
    rm -rf "$dir"
    mkdir -p "$dir"
    cluster=$dir
    chown "$owner" "$dir" 2>/dev/null || true
    if ! as_owner test -w "$dir"; then
      cluster=$(mktemp -d /tmp/corvane-ledger-postgres.XXXXXX)
      chown "$owner" "$cluster"
    fi
    # The server's files belong to its user; the password files to whoever runs the tests.
    password=$(head -c 18 /dev/urandom | base64 | tr -d '/+=')
    admin_password=$(head -c 18 /dev/urandom | base64 | tr -d '/+=')
    umask 077
    as_owner mkdir -p "$cluster/socket"
    printf '%s\n' "$admin_password" | as_owner tee "$cluster/admin-password" >/dev/null
    port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
    as_owner "$bin/initdb" -D "$cluster/data" -U admin --pwfile="$cluster/admin-password" --auth=scram-sha-256 \
      -E UTF8 --locale=C >"$dir/initdb.log" 2>&1 || { cat "$dir/initdb.log" >&2; exit 1; }
    rm -f "$cluster/admin-password"
    pg_ctl_run -w -o "-p $port -k $cluster/socket -c listen_addresses=127.0.0.1" start >/dev/null \
      || { cat "$cluster/server.log" >&2; exit 1; }
    printf '127.0.0.1:%s:*:admin:%s\n127.0.0.1:%s:*:station:%s\n' \
      "$port" "$admin_password" "$port" "$password" >"$dir/pgpass"
    chmod 0600 "$dir/pgpass"
    export PGPASSFILE=$dir/pgpass
    psql=(/usr/bin/psql -X -q -v ON_ERROR_STOP=1 "postgresql://admin@127.0.0.1:$port/postgres")
    # The password goes over the connection as psql's variable, not on a command line.
    "${psql[@]}" -v pw="$password" <<'SQL'
CREATE ROLE station LOGIN PASSWORD :'pw';
CREATE DATABASE ledger OWNER station;
SQL
    umask 022
    cat >"$dir/server.env" <<ENV
PORT=$port
URI=postgresql://station@127.0.0.1:$port/ledger
ADMIN_URI=postgresql://admin@127.0.0.1:$port/postgres
PGPASSFILE=$dir/pgpass
CLUSTER=$cluster
ENV
    ;;
  stop)
    if [ -f "$cluster/data/postmaster.pid" ]; then pg_ctl_run -w stop -m fast >/dev/null; fi
    rm -rf "$cluster/data"
    if [ "$cluster" != "$dir" ]; then rm -rf "$cluster"; fi
    ;;
  halt)
    pg_ctl_run -w stop -m fast >/dev/null
    ;;
  resume)
    port=$(sed -n 's/^PORT=//p' "$dir/server.env")
    pg_ctl_run -w -o "-p $port -k $cluster/socket -c listen_addresses=127.0.0.1" start >/dev/null
    ;;
  *)
    echo "usage: $0 start|stop|halt|resume DIR" >&2
    exit 2
    ;;
esac
