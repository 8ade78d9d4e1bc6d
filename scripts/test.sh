#!/usr/bin/env bash
# Builds and runs every test: a normal build, the same suite under AddressSanitizer and
# UndefinedBehaviorSanitizer, the threaded tests under ThreadSanitizer, and the carver's tests
# with only the portable kernels. Each suite is one preset of CMakePresets.json (release, asan,
# tsan, portable), which also sets the sanitizers' options.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
jobs=$(nproc)

mkdir -p build
for preset in release asan tsan; do
  echo "=== $preset build"
  log=build/$preset.cmake.log
  cmake --preset "$preset" > "$log" 2>&1 || { cat "$log"; exit 1; }
  rm -f "$log"
  cmake --build --preset "$preset" -j "$jobs"
  echo "=== $preset tests"
  ctest --preset "$preset" -j "$jobs"
done
# The carver's tests once more in a build with only the portable kernels, the ones processors
# without the x86 sets run: the carver and its tests alone, not a further full suite.
echo "=== portable kernels build (carver tests only)"
log=build/portable.cmake.log
cmake --preset portable > "$log" 2>&1 || { cat "$log"; exit 1; }
rm -f "$log"
cmake --build --preset portable -j "$jobs"
echo "=== portable kernels tests"
ctest --preset portable -j "$jobs"
echo "=== all test suites passed"
