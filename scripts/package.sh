#!/usr/bin/env bash
# Builds a Release build in build-package/ and the Debian package out/snipdock_<version>_<arch>.deb,
# which installs with `sudo apt install ./out/snipdock_*.deb` (apt fetches the dependencies).
set -euo pipefail
source "$(dirname "$0")/common.sh"

snipdock_install_deps
dir="$SNIPDOCK_ROOT/build-package"
out="$SNIPDOCK_ROOT/out"
snipdock_build "$dir" Release -DSNIPDOCK_BUILD_TESTS=OFF -DSNIPDOCK_BUILD_BENCH=OFF

rm -f "$out"/snipdock_*.deb
cpack --config "$dir/CPackConfig.cmake" -G DEB -B "$out"
rm -rf "$out/_CPack_Packages"

deb=$(ls "$out"/snipdock_*.deb)
echo "Package: $deb"
echo "Depends: $(dpkg-deb -f "$deb" Depends)"
echo "Install it with: sudo apt install $deb"
