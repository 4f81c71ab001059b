#!/usr/bin/env bash
# Installs what Snipdock needs, checks the formatting, builds it, runs clang-tidy and every test
# headless.
set -euo pipefail
source "$(dirname "$0")/common.sh"
cd "$SNIPDOCK_ROOT"

snipdock_install_deps
start=$(date +%s)
scripts/format.sh --check
formatted=$(date +%s)
snipdock_configure release
cmake --build --preset release --parallel "$(nproc)"
built=$(date +%s)
scripts/tidy.sh build
tidied=$(date +%s)
echo "format check $((formatted - start)) s, build $((built - formatted)) s, clang-tidy $((tidied - built)) s"

# Loopback PostgreSQL for the database update-source tests (the sanitizer run uses it too).
snipdock_start_services

# Every test runs once; the one that may run a second attempt says so in its own properties
# (sync_syncthing_e2e, see tests/sync/CMakeLists.txt).
status=0
ctest --preset release || status=$?
snipdock_report_skips build
[ "$status" -eq 0 ] || exit "$status"

# Then the whole suite once more under AddressSanitizer and UndefinedBehaviorSanitizer, and a short
# fuzz run (FUZZ_SECONDS per target, 60 by default). SNIPDOCK_QUICK_TESTS=1 skips both, for a quick
# local check; CI always runs them.
if [ "${SNIPDOCK_QUICK_TESTS:-0}" != "1" ]; then
  scripts/sanitize.sh
  scripts/fuzz.sh
fi
