#!/usr/bin/env bash
# seamcarve on many pictures: 8 pictures of 640 x 427 carved one after another (a run of the
# tool each) against one run with --out-dir, which carves them side by side on every core.
# Best of REPEATS wall times, as a ratio; the files of both ways must be identical.
#   bench/carver/batch.sh [BUILD] [REPEATS]      (default: build/release, 3)
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build/release}
repeats=${2:-3}
tool=$build/tools/seamcarve/seamcarve
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/in"
for copy in 1 2 3 4 5 6 7 8; do
  cp samples/aitzgorri-640x427.jpg "$work/in/picture$copy.jpg"
done
options=(--columns 160 --rows 100)
echo "load average at the start: $(cut -d' ' -f1-3 /proc/loadavg); $(nproc) cores"
best_one=1e9 best_batch=1e9
for ((attempt = 1; attempt <= repeats; ++attempt)); do
  rm -rf "$work/one" "$work/batch" && mkdir -p "$work/one"
  start=$(date +%s.%N)
  for picture in "$work"/in/*.jpg; do
    "$tool" "$picture" "$work/one/$(basename "$picture" .jpg).png" "${options[@]}"
  done
  one=$(awk -v s="$start" -v e="$(date +%s.%N)" 'BEGIN { print e - s }')
  start=$(date +%s.%N)
  "$tool" --out-dir "$work/batch" --format png "${options[@]}" "$work"/in/*.jpg
  batch=$(awk -v s="$start" -v e="$(date +%s.%N)" 'BEGIN { print e - s }')
  best_one=$(awk -v a="$one" -v b="$best_one" 'BEGIN { print (a < b ? a : b) }')
  best_batch=$(awk -v a="$batch" -v b="$best_batch" 'BEGIN { print (a < b ? a : b) }')
done
same=identical
for picture in "$work"/one/*.png; do
  cmp -s "$picture" "$work/batch/$(basename "$picture")" || same=DIFFERENT
done
awk -v one="$best_one" -v batch="$best_batch" -v same="$same" -v r="$repeats" 'BEGIN {
  printf "8 pictures of 640 x 427, best of %d: one after another %.2f s, --out-dir %.2f s: ratio %.2f; files %s\n",
         r, one, batch, batch / one, same }'
echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
[ "$same" = identical ]
