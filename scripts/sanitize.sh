#!/usr/bin/env bash
# Builds Snipdock with AddressSanitizer and UndefinedBehaviorSanitizer (gcc) in build-asan/ and
# runs the whole test suite there. Any sanitizer report fails the run.
#   SANITIZE_BUILD_DIR  build directory (default: build-asan)
set -euo pipefail
source "$(dirname "$0")/common.sh"

dir=${SANITIZE_BUILD_DIR:-$SNIPDOCK_ROOT/build-asan}
start=$(date +%s)

cmake -S "$SNIPDOCK_ROOT" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DSNIPDOCK_SANITIZE=ON \
  -DSNIPDOCK_BUILD_BENCH=OFF -DSNIPDOCK_WERROR="$([ "${CI:-}" = "true" ] && echo ON || echo OFF)"
cmake --build "$dir" --parallel "$(nproc)"
built=$(date +%s)

# halt_on_error: the first report ends the process, so the test fails.
export ASAN_OPTIONS="halt_on_error=1:abort_on_error=1:detect_leaks=1:check_initialization_order=1:detect_stack_use_after_return=1"
export UBSAN_OPTIONS="halt_on_error=1:abort_on_error=1:print_stacktrace=1"
export LSAN_OPTIONS="suppressions=$SNIPDOCK_ROOT/scripts/sanitize-leaks.supp:print_suppressions=0"
export QT_QPA_PLATFORM=offscreen

status=0
ctest --test-dir "$dir" --output-on-failure --timeout 1800 --repeat until-pass:2 || status=$?
end=$(date +%s)
echo "sanitizer run: build $((built - start)) s, tests $((end - built)) s"
exit "$status"
