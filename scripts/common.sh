# Shared by run.sh and test.sh: install what is missing, configure and build.
# shellcheck shell=bash
SNIPDOCK_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# shellcheck source=deps.sh
source "$SNIPDOCK_ROOT/scripts/deps.sh"

# Under CI warnings are errors.
snipdock_werror() {
  if [ "${CI:-}" = "true" ]; then echo ON; else echo OFF; fi
}

# snipdock_configure <preset> [extra cmake args...]: configures one of CMakePresets.json's builds
# (release: build/, asan: build-asan/).
snipdock_configure() {
  local preset=$1
  shift
  (cd "$SNIPDOCK_ROOT" && cmake --preset "$preset" -DSNIPDOCK_WERROR="$(snipdock_werror)" "$@")
}

# snipdock_build <build dir> <build type> [extra cmake args...]: the release preset's build of that
# type in that folder, every target.
snipdock_build() {
  local dir=$1 type=$2
  shift 2
  snipdock_configure release -B "$dir" -DCMAKE_BUILD_TYPE="$type" "$@"
  cmake --build "$dir" --parallel "$(nproc)"
}

# snipdock_start_services: the loopback PostgreSQL for the database update-source tests, unless a
# caller has started it already; removed again when the script exits.
snipdock_start_services() {
  [ -n "${SNIPDOCK_PG_PORT:-}" ] && return 0
  local services
  services=$("$SNIPDOCK_ROOT/scripts/test-services.sh" start)
  eval "$services"
  trap '"$SNIPDOCK_ROOT/scripts/test-services.sh" stop' EXIT
}

# snipdock_report_skips <build dir>: after a ctest run there, prints how many cases skipped (with
# their reasons) and which tests ran a second attempt. CTest's own summary shows neither.
snipdock_report_skips() {
  local log=$1/Testing/Temporary/LastTest.log
  [ -f "$log" ] || return 0
  local skipped retried
  # Qt Test's "Totals: 3 passed, 0 failed, 1 skipped, ..." lines, one per test class.
  skipped=$(sed -n 's/^Totals: .* \([0-9][0-9]*\) skipped,.*/\1/p' "$log" | awk '{ n += $1 } END { print n + 0 }')
  retried=$(grep -c '^RETRY: ' "$log" || true)
  echo "skipped cases: $skipped; second attempts: $retried (in $1)"
  grep -h '^SKIP   : ' "$log" | sed 's/^/  /' || true
  grep -h '^RETRY: ' "$log" | sed 's/^/  /' || true
}
