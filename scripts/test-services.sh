#!/usr/bin/env bash
# Starts and stops the loopback services the integration tests need: a throwaway PostgreSQL
# cluster in a temporary directory, listening on 127.0.0.1 only, on a free port.
#
#   eval "$(scripts/test-services.sh start)"   # prints the export lines the tests read
#   scripts/test-services.sh stop              # stops it again (uses SNIPDOCK_SERVICES_DIR)
#
# Without the postgresql package nothing is started and the database tests skip.
set -euo pipefail

pg_bin() {
  local dir best=""
  for dir in /usr/lib/postgresql/*/bin; do
    [ -x "$dir/initdb" ] && best=$dir
  done
  echo "$best"
}

# initdb and the server refuse to run as root.
as_owner() {
  if [ "$(id -u)" -eq 0 ]; then
    runuser -u postgres -- "$@"
  else
    "$@"
  fi
}

start() {
  local bin dir port
  bin=$(pg_bin)
  if [ -z "$bin" ]; then
    echo "# postgresql is not installed: the PostgreSQL tests will skip" >&2
    return 0
  fi
  dir=$(mktemp -d "${TMPDIR:-/tmp}/snipdock-services.XXXXXX")
  [ "$(id -u)" -eq 0 ] && chown postgres: "$dir"
  port=$(/usr/bin/python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1]); s.close()')
  if ! as_owner "$bin/initdb" -D "$dir/data" -A trust -U snipdock --no-sync >"$dir/initdb.log" 2>&1; then
    cat "$dir/initdb.log" >&2
    return 1
  fi
  # The tests' own superuser comes in without a password; every other role needs its password,
  # so a test can show that a client found it (in ~/.pgpass) rather than being let in anyway.
  cat >"$dir/data/pg_hba.conf" <<'HBA'
local all all trust
host all snipdock 127.0.0.1/32 trust
host all all 127.0.0.1/32 scram-sha-256
HBA
  [ "$(id -u)" -eq 0 ] && chown postgres: "$dir/data/pg_hba.conf"
  if ! as_owner "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 \
      -o "-c listen_addresses=127.0.0.1 -p $port -k $dir -c fsync=off" start >/dev/null; then
    cat "$dir/server.log" >&2
    return 1
  fi
  cat >"$dir/env" <<EOF
export SNIPDOCK_SERVICES_DIR=$dir
export SNIPDOCK_PG_HOST=127.0.0.1
export SNIPDOCK_PG_PORT=$port
export SNIPDOCK_PG_USER=snipdock
export SNIPDOCK_PG_DB=postgres
EOF
  cat "$dir/env"
}

stop() {
  local dir=${1:-${SNIPDOCK_SERVICES_DIR:-}}
  [ -n "$dir" ] && [ -d "$dir" ] || return 0
  case "$dir" in
    "${TMPDIR:-/tmp}"/snipdock-services.*) ;;
    *) echo "not a services directory: $dir" >&2; return 1 ;;
  esac
  local bin
  bin=$(pg_bin)
  if [ -n "$bin" ] && [ -d "$dir/data" ]; then
    as_owner "$bin/pg_ctl" -D "$dir/data" -m fast -w stop >/dev/null 2>&1 || true
  fi
  rm -rf "$dir"
}

case "${1:-}" in
  start) start ;;
  stop) stop "${2:-}" ;;
  *) echo "usage: $0 start|stop [dir]" >&2; exit 2 ;;
esac
