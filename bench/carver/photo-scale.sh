#!/usr/bin/env bash
# The command-line tool at photo scale, an older build beside this one in the same run:
# removing 1000 columns, and separately 600 rows, of a 6000 x 4000 photograph. Runs alternate
# between the two builds; each figure is the best of REPEATS runs, in processor time (user +
# system, so that other programs sharing the cores count less) and in wall time. The output
# files of the two builds must be identical (in pixels, where the BMP writers differ).
# The timed runs write BMP, or FORMAT (jpg, say: what a photograph is mostly saved as; the
# pixels are then compared on one more run of each build that writes BMP, not timed). A first
# line gives each build's run for one column: reading, the first energy map and writing.
#   [FORMAT=jpg] bench/carver/photo-scale.sh BASE_BUILD [BUILD] [REPEATS]
# BUILD defaults to build/release; a build folder needs seamcarve and carver_bench (which
# writes the photograph, the larger sample scaled up). Example, today's main as the base:
#   git worktree add ../base main && cmake -S ../base -B ../base/build -DCMAKE_BUILD_TYPE=Release
#   cmake --build ../base/build --target seamcarve && bench/carver/photo-scale.sh ../base/build
set -euo pipefail
cd "$(dirname "$0")/../.."
base=${1:?usage: photo-scale.sh BASE_BUILD [BUILD] [REPEATS]}
build=${2:-build/release}
repeats=${3:-3}
format=${FORMAT:-bmp}
width=6000 height=4000
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$build/bench/carver/carver_bench" --write-picture "$work/photo.jpg" "$width" "$height"
echo "load average at the start: $(cut -d' ' -f1-3 /proc/loadavg)"

run() {   # label, build, output, seamcarve options...: prints "cpu wall" in seconds
  local label=$1 dir=$2 out=$3
  shift 3
  /usr/bin/time -f "%U %S %e" -o "$work/time.txt" \
    "$dir/tools/seamcarve/seamcarve" "$work/photo.jpg" "$out" "$@" > /dev/null 2>&1 ||
    { echo "$label: seamcarve failed" >&2; exit 1; }
  awk '{ printf "%.3f %.3f\n", $1 + $2, $3 }' "$work/time.txt"
}

# The pixel rows of a BMP file: the header's length, the ICC profile and other blocks a writer
# may add after the pixels left out.
bmp_pixels() {
  local offset width height bits
  read -r offset < <(od -A n -t u4 -j 10 -N 4 "$1")
  read -r width height < <(od -A n -t d4 -j 18 -N 8 "$1")
  read -r bits < <(od -A n -t u2 -j 28 -N 2 "$1")
  tail -c +$((offset + 1)) "$1" | head -c $(((width * bits / 8 + 3) / 4 * 4 * height))
}

status=0
for job in "columns 1" "columns 1000" "rows 600"; do
  set -- $job
  what=$1 count=$2
  best_base_cpu=1e9 best_base_wall=1e9 best_cpu=1e9 best_wall=1e9
  for ((attempt = 1; attempt <= repeats; ++attempt)); do
    read -r cpu wall < <(run base "$base" "$work/base.$format" "--$what" "$count")
    best_base_cpu=$(awk -v a="$cpu" -v b="$best_base_cpu" 'BEGIN { print (a < b ? a : b) }')
    best_base_wall=$(awk -v a="$wall" -v b="$best_base_wall" 'BEGIN { print (a < b ? a : b) }')
    read -r cpu wall < <(run new "$build" "$work/new.$format" "--$what" "$count")
    best_cpu=$(awk -v a="$cpu" -v b="$best_cpu" 'BEGIN { print (a < b ? a : b) }')
    best_wall=$(awk -v a="$wall" -v b="$best_wall" 'BEGIN { print (a < b ? a : b) }')
  done
  if [ "$format" != bmp ]; then
    run base "$base" "$work/base.bmp" "--$what" "$count" > /dev/null
    run new "$build" "$work/new.bmp" "--$what" "$count" > /dev/null
  fi
  # Builds older than the libvips writer write another BMP header (and a colour profile after
  # the pixels), so files that differ in bytes are compared by their pixel rows.
  if cmp -s "$work/base.bmp" "$work/new.bmp"; then
    same="identical"
  elif cmp -s <(bmp_pixels "$work/base.bmp") <(bmp_pixels "$work/new.bmp"); then
    same="identical in pixels"
  else
    same="DIFFERENT"; status=1
  fi
  awk -v what="$what" -v count="$count" -v format="$format" -v bc="$best_base_cpu" -v bw="$best_base_wall" \
      -v nc="$best_cpu" -v nw="$best_wall" -v same="$same" -v r="$repeats" 'BEGIN {
    printf "%d %s of %dx%d to %s, best of %d: base %.2f s cpu (%.2f s wall), new %.2f s cpu (%.2f s wall): ratio %.2f cpu, %.2f wall; files %s\n",
           count, what, 6000, 4000, format, r, bc, bw, nc, nw, nc / bc, nw / bw, same }'
done
echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
exit $status
