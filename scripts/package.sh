#!/usr/bin/env bash
# Builds the Debian package seamcarving_VERSION_ARCH.deb with CPack: the window and seamcarve
# with their manual pages, the desktop entry and icon, and the Python module, under /usr, its
# dependencies found by dpkg-shlibdeps. What is missing to build it is installed first, as
# scripts/install.sh does. The programs are built as Debian builds its packages, with the
# compiler and linker flags of dpkg-buildflags and all of its hardening (stack protector,
# fortified functions, read-only relocations bound at start), in a build folder of their own,
# build/package-release, so that the release build the tests run keeps its settings. The
# package is then checked as the test package.Debian checks it, its hardening too.
#   scripts/package.sh [OUTDIR]     OUTDIR: build/package by default
# Then: apt install ./build/package/seamcarving_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
out=$(realpath -m "${1:-build/package}")
scripts/install-deps.sh
build=build/package-release
mkdir -p build "$out"
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
flags() { dpkg-buildflags --get "$1"; }
# CMake reads no CPPFLAGS: the preprocessor's flags (_FORTIFY_SOURCE) go with the compiler's.
# The pybind11 module is linked as a module, hence its own linker flags.
cmake --preset release -B "$build" -DBUILD_TESTING=OFF -DBUILD_BENCHMARKS=OFF \
      -DCMAKE_CXX_FLAGS="$(flags CXXFLAGS) $(flags CPPFLAGS)" \
      -DCMAKE_EXE_LINKER_FLAGS="$(flags LDFLAGS)" \
      -DCMAKE_SHARED_LINKER_FLAGS="$(flags LDFLAGS)" \
      -DCMAKE_MODULE_LINKER_FLAGS="$(flags LDFLAGS)" \
      > "$out/cmake.log" 2>&1 || { cat "$out/cmake.log"; exit 1; }
cmake --build "$build" -j "$(nproc)" --target installables
(cd "$build" && cpack -B "$out" > "$out/cpack.log" 2>&1) || { cat "$out/cpack.log"; exit 1; }
rm -rf "$out/_CPack_Packages" "$out/cpack.log" "$out/cmake.log"
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
tests/package/check-package.sh "$build" "$version" > "$out/check.log" 2>&1 ||
  { cat "$out/check.log"; exit 1; }
rm "$out/check.log"
ls "$out"/seamcarving_*.deb
