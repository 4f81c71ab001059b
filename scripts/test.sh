#!/usr/bin/env bash
# Installs what Snipdock needs, builds it and runs every test headless.
set -euo pipefail
source "$(dirname "$0")/common.sh"

snipdock_install_deps
snipdock_build "$SNIPDOCK_ROOT/build" Release

export QT_QPA_PLATFORM=offscreen
cd "$SNIPDOCK_ROOT/build"
ctest --output-on-failure --timeout 600
