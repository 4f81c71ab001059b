#!/usr/bin/env bash
# Builds Snipdock with AddressSanitizer and UndefinedBehaviorSanitizer (gcc) in build-asan/ (the
# asan preset of CMakePresets.json) and runs the whole test suite there. Any sanitizer report fails
# the run: the asan test preset sets halt_on_error, so the first report ends the process.
set -euo pipefail
source "$(dirname "$0")/common.sh"
cd "$SNIPDOCK_ROOT"

start=$(date +%s)
snipdock_configure asan
cmake --build --preset asan --parallel "$(nproc)"
built=$(date +%s)

snipdock_start_services
status=0
ctest --preset asan || status=$?
end=$(date +%s)
snipdock_report_skips build-asan
echo "sanitizer run: build $((built - start)) s, tests $((end - built)) s"
exit "$status"
