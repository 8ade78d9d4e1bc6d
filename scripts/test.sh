#!/usr/bin/env bash
# Builds and runs every test: a normal build, the same suite under AddressSanitizer and
# UndefinedBehaviorSanitizer, and the threaded tests under ThreadSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
export QT_QPA_PLATFORM=offscreen
jobs=$(nproc)

run_suite() {   # name, ctest arguments, cmake arguments...
  local name=$1 select=$2
  shift 2
  echo "=== $name build"
  cmake -S . -B "build/$name" -G Ninja "$@" > "build-$name.cmake.log" 2>&1 ||
    { cat "build-$name.cmake.log"; exit 1; }
  rm -f "build-$name.cmake.log"
  cmake --build "build/$name" -j "$jobs"
  echo "=== $name tests"
  # shellcheck disable=SC2086
  ctest --test-dir "build/$name" --output-on-failure --no-tests=error -j "$jobs" $select
}

mkdir -p build
run_suite release "" -DCMAKE_BUILD_TYPE=RelWithDebInfo
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  run_suite asan "" -DCMAKE_BUILD_TYPE=Debug -DSANITIZE=address -DBUILD_BENCHMARKS=OFF
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$PWD/tests/tsan.supp" \
  run_suite tsan "-L threaded" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSANITIZE=thread -DBUILD_BENCHMARKS=OFF
echo "=== all test suites passed"
