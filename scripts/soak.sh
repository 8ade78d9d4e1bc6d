#!/usr/bin/env bash
# The long soak: the random window session of tests/soak (every control and key, often while the
# worker carves: slider moves by keys, page steps, drags and direct settings, Reset, loads and
# loads replaced by loads, unreadable files, brush strokes and erasing, Clear marks, Remove
# object plain and keeping the size, Protect faces, Save, runs of Undo and Redo, Resize both
# ways, the forward energy switch, Escape; at each quiet point a check of every request, every
# pixel and every file saved) for SECONDS each, first under ThreadSanitizer, then under
# AddressSanitizer and UndefinedBehaviorSanitizer. Each run ends with one line of figures:
# length, steps, requests, refreshes, quiet points, loads, resets, saves compared, undos and
# redos checked, resizes, marks strokes, removes, energy switches, the resident memory of each
# round of loads and the heap in use. Under a sanitizer the resident memory is mostly its own
# shadow and records, so the memory check there is the allocator's exact count of bytes in use.
#   scripts/soak.sh [SECONDS] [SEED]      (defaults: 300 seconds, the test's own seed)
# The builds go to build/soak-thread and build/soak-address, or under SOAK_BUILD_ROOT.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-300}
seed=${2:-}
scripts/install-deps.sh
export QT_QPA_PLATFORM=offscreen
root=${SOAK_BUILD_ROOT:-build}
mkdir -p "$root"

for sanitizer in thread address; do
  build=$root/soak-$sanitizer
  echo "=== soak under ${sanitizer} sanitizer, ${seconds} s"
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSANITIZE="$sanitizer" \
    -DBUILD_BENCHMARKS=OFF > "$build.cmake.log" 2>&1 || { cat "$build.cmake.log"; exit 1; }
  rm -f "$build.cmake.log"
  cmake --build "$build" -j2 --target soak_tests
  TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$PWD/tests/tsan.supp" \
  ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:intercept_tls_get_addr=0" \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  SOAK_SECONDS="$seconds" SOAK_SEED="$seed" \
    "$build/tests/soak/soak_tests" 2>&1 | grep -v 'libpng\|^qt\.gui\.imageio'
done
echo "=== soak passed under both sanitizers"
