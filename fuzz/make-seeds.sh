#!/usr/bin/env bash
# Writes the fuzzer's seeds into fuzz/seeds: small valid pictures of every format and variant
# (grey, palette, alpha, 16-bit, EXIF-rotated, CMYK, ...), plus the committed CMYK JPEG fixture,
# which Qt cannot write. Builds the seed writer with clang in build/fuzz if needed.
#   fuzz/make-seeds.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/fuzz}
if [ ! -f "$build/build.ninja" ]; then
  CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DFUZZ=ON -DSANITIZE=address \
    -DBUILD_TESTING=OFF -DBUILD_BENCHMARKS=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
fi
cmake --build "$build" -j2 --target fuzz_seeds
rm -rf fuzz/seeds
"$build/fuzz/fuzz_seeds" fuzz/seeds tests/app/pictures/cmyk-12x8.jpg
echo "$(ls fuzz/seeds | wc -l) seeds in fuzz/seeds"
