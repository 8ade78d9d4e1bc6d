#!/usr/bin/env bash
# Peak resident memory of the command-line tool carving a 6000 x 4000 picture, in bytes per
# pixel: the carver's four tables take 16, the picture itself 3, the tool's copy of it 3 more.
#   bench/carver/peak-memory.sh [BUILD_DIR]     (default: build/release)
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build/release}
width=6000 height=4000 seams=${SEAMS:-20}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/bench/carver/carver_bench" --write-picture "$work/large.png" "$width" "$height"
/usr/bin/time -v "$build/tools/seamcarve/seamcarve" "$work/large.png" "$work/carved.png" \
    --columns "$seams" --rows "$seams" 2> "$work/time.txt"
kilobytes=$(sed -n 's/^\s*Maximum resident set size (kbytes): //p' "$work/time.txt")
awk -v kb="$kilobytes" -v px=$((width * height)) -v seams="$seams" 'BEGIN {
    printf "seamcarve, %d x %d picture, %d vertical and %d horizontal seams: peak RSS %.1f MB, %.2f bytes a pixel (limit 24)\n",
           6000, 4000, seams, seams, kb / 1024, kb * 1024 / px }'
