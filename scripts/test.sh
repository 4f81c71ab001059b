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
ctest --output-on-failure --timeout 600

# The whole suite under AddressSanitizer and UndefinedBehaviorSanitizer, and a short fuzz run
# (FUZZ_SECONDS per target, 60 by default), when SNIPDOCK_DEEP_CHECKS=1. They are not yet part of
# every run: the sanitizer build has not been timed to fit CI's limit.
if [ "${SNIPDOCK_DEEP_CHECKS:-0}" = "1" ]; then
  "$SNIPDOCK_ROOT/scripts/sanitize.sh"
  "$SNIPDOCK_ROOT/scripts/fuzz.sh"
fi
