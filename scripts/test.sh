#!/usr/bin/env bash
# Installs what Snipdock needs, builds it and runs every test headless.
set -euo pipefail
source "$(dirname "$0")/common.sh"

snipdock_install_deps
snipdock_build "$SNIPDOCK_ROOT/build" Release

export QT_QPA_PLATFORM=offscreen
# Loopback PostgreSQL for the database update-source tests, removed again on exit.
services=$("$SNIPDOCK_ROOT/scripts/test-services.sh" start)
eval "$services"
trap '"$SNIPDOCK_ROOT/scripts/test-services.sh" stop' EXIT

cd "$SNIPDOCK_ROOT/build"
# A test that fails is run once more (the Syncthing end-to-end test depends on the engine's timing); the log keeps both runs.
ctest --output-on-failure --timeout 600 --repeat until-pass:2

# Then the whole suite once more under AddressSanitizer and UndefinedBehaviorSanitizer, and a short
# fuzz run (FUZZ_SECONDS per target, 60 by default). SNIPDOCK_QUICK_TESTS=1 skips both, for a quick
# local check; CI always runs them.
if [ "${SNIPDOCK_QUICK_TESTS:-0}" != "1" ]; then
  "$SNIPDOCK_ROOT/scripts/sanitize.sh"
  "$SNIPDOCK_ROOT/scripts/fuzz.sh"
fi
