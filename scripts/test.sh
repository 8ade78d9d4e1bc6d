#!/usr/bin/env bash
# Builds and runs every test: a normal build, the same suite under AddressSanitizer and
# UndefinedBehaviorSanitizer, and the threaded tests under ThreadSanitizer. Each suite is one
# preset of CMakePresets.json (release, asan, tsan), which also sets the sanitizers' options.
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
echo "=== all test suites passed"
