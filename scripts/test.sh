#!/usr/bin/env bash
# Builds and runs every test: a normal build, the same suite under AddressSanitizer and
# UndefinedBehaviorSanitizer, the threaded tests under ThreadSanitizer, and the carver's tests
# with only the portable kernels. Each suite is one preset of CMakePresets.json, which also sets
# the sanitizers' options, and for portable builds carver_tests alone and runs only the tests
# labelled carver: the kernels processors without the x86 sets run, not a further full suite.
# The presets run in this order and the first failure stops the script.
#
# Time, on two cores, goes mostly into building the same sources once per preset, so the
# sanitizer builds carry line tables only (-g1: a report still names every file and line, and
# the compiler writes a third less), the computing parts of the AddressSanitizer build (carver,
# warp, carving and their tests) are optimised a little (-O1, assertions on), which makes their
# tests three times as fast, and the ThreadSanitizer build makes only the programs whose tests
# it runs.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
jobs=$(nproc)
presets=(release asan tsan portable)

mkdir -p build
for preset in "${presets[@]}"; do
  echo "=== $preset build"
  log=build/$preset.cmake.log
  cmake --preset "$preset" > "$log" 2>&1 || { cat "$log"; exit 1; }   # the log only on failure
  rm -f "$log"
  cmake --build --preset "$preset" -j "$jobs"
  echo "=== $preset tests"
  ctest --preset "$preset" -j "$jobs"
done
echo "=== all test suites passed"
