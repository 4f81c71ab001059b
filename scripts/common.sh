# Shared by run.sh and test.sh: install what is missing, configure and build.
# shellcheck shell=bash
SNIPDOCK_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# shellcheck source=deps.sh
source "$SNIPDOCK_ROOT/scripts/deps.sh"

# snipdock_build <build dir> <build type> [extra cmake args...]
snipdock_build() {
  local dir=$1 type=$2
  shift 2
  local werror=OFF
  [ "${CI:-}" = "true" ] && werror=ON
  cmake -S "$SNIPDOCK_ROOT" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="$type" -DSNIPDOCK_WERROR="$werror" "$@"
  cmake --build "$dir" --parallel "$(nproc)"
}
