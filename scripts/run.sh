#!/usr/bin/env bash
# Installs what Snipdock needs, builds the program (only it: ./scripts/test.sh builds the tests and
# benchmarks) in build/ and starts Snipdock.
set -euo pipefail
source "$(dirname "$0")/common.sh"

snipdock_install_deps
snipdock_configure release
(cd "$SNIPDOCK_ROOT" && cmake --build --preset program --parallel "$(nproc)")

exe="$SNIPDOCK_ROOT/build/bin/snipdock"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "Snipdock is built ($exe), but there is no display to show its window on." >&2
  echo "To run it without a desktop, use a virtual X server:" >&2
  echo "    xvfb-run -a $exe" >&2
  exit 1
fi
exec "$exe" "$@"
