#!/usr/bin/env bash
# Installs what Snipdock needs, builds a Release build in build/ and starts Snipdock.
set -euo pipefail
source "$(dirname "$0")/common.sh"

snipdock_install_deps
snipdock_build "$SNIPDOCK_ROOT/build" Release

exe="$SNIPDOCK_ROOT/build/bin/snipdock"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "Snipdock is built ($exe), but there is no display to show its window on." >&2
  echo "To run it without a desktop, use a virtual X server:" >&2
  echo "    xvfb-run -a $exe" >&2
  exit 1
fi
exec "$exe" "$@"
