#!/usr/bin/env bash
# Builds the Debian package seamcarving_VERSION_ARCH.deb with CPack from the release build:
# the window, seamcarve and its manual page, the desktop entry and icon, and the Python module,
# under /usr, its dependencies found by dpkg-shlibdeps. What is missing to build it is
# installed first, as scripts/install.sh does.
#   scripts/package.sh [OUTDIR]     OUTDIR: build/package by default
# Then: apt install ./build/package/seamcarving_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
out=$(realpath -m "${1:-build/package}")
scripts/install-deps.sh
mkdir -p build "$out"
cmake --preset release > build/release.cmake.log 2>&1 || { cat build/release.cmake.log; exit 1; }
cmake --build build/release -j "$(nproc)" --target installables
(cd build/release && cpack -B "$out" > "$out/cpack.log" 2>&1) || { cat "$out/cpack.log"; exit 1; }
rm -rf "$out/_CPack_Packages" "$out/cpack.log"
ls "$out"/seamcarving_*.deb
