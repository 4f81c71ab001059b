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
