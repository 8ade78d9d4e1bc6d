#!/usr/bin/env bash
# Peak resident memory of the command-line tool carving a WIDTH x HEIGHT picture (6000 x 4000
# unless the environment says otherwise), in bytes a pixel. The tool carves its one bitmap in
# place: the picture takes 3 bytes a pixel and the carver's four tables 16; the rest is the
# reader's and writer's working room and the program itself.
#   [WIDTH=..] [HEIGHT=..] [SEAMS=..] bench/carver/peak-memory.sh [BUILD_DIR]   (default: build/release)
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build/release}
width=${WIDTH:-6000} height=${HEIGHT:-4000} seams=${SEAMS:-20}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/bench/carver/carver_bench" --write-picture "$work/large.png" "$width" "$height"
/usr/bin/time -v "$build/tools/seamcarve/seamcarve" "$work/large.png" "$work/carved.png" \
    --columns "$seams" --rows "$seams" 2> "$work/time.txt"
kilobytes=$(sed -n 's/^\s*Maximum resident set size (kbytes): //p' "$work/time.txt")
awk -v kb="$kilobytes" -v width="$width" -v height="$height" -v seams="$seams" 'BEGIN {
    printf "seamcarve, %d x %d picture, %d vertical and %d horizontal seams: peak RSS %.1f MB, %.2f bytes a pixel (limit 24)\n",
           width, height, seams, seams, kb / 1024, kb * 1024 / (width * height) }'
