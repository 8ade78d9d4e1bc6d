#!/usr/bin/env bash
# Runs scripts/run.sh from a copy of the repository's scripts folder, with install-deps.sh,
# cmake, ctest and the window stood in for by programs that write down how they were called,
# and checks that it builds the whole release build (the README's seamcarve and Python module
# are in it, not only the window), runs no test, and starts the window in samples/ with the
# arguments given to it.
#   check-run.sh SOURCE_DIR
set -euo pipefail
source_dir=${1:?usage: check-run.sh SOURCE_DIR}
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

mkdir -p "$root/scripts" "$root/samples" "$root/bin" "$root/build/release/app"
cp "$source_dir/scripts/run.sh" "$root/scripts/run.sh"
log="$root/calls.log"
: > "$log"
stand_in() {   # stand_in PATH NAME: a program that writes NAME, its folder and its arguments
  printf '#!/usr/bin/env bash\necho "%s in $PWD: $*" >> "%s"\n' "$2" "$log" > "$1"
  chmod +x "$1"
}
stand_in "$root/scripts/install-deps.sh" install-deps
stand_in "$root/bin/cmake" cmake
stand_in "$root/bin/ctest" ctest
stand_in "$root/build/release/app/SeamCarving" window

PATH="$root/bin:$PATH" QT_QPA_PLATFORM=offscreen "$root/scripts/run.sh" dandelions.jpg \
  > "$root/run.out" 2>&1 || { cat "$root/run.out" >&2; fail "run.sh failed"; }

grep -q "^install-deps in $root: $" "$log" || fail "run.sh does not install what is missing"
builds=$(grep "^cmake in $root: --build" "$log") || fail "run.sh builds nothing"
[ "$(echo "$builds" | wc -l)" -eq 1 ] || fail "run.sh builds more than once: $builds"
case "$builds" in
  *--target*) fail "run.sh builds only a part of the release build: $builds" ;;
  *"--build build/release "* | *"--build --preset release"*) ;;
  *) fail "run.sh does not build the release build: $builds" ;;
esac
if grep -q "^ctest" "$log"; then fail "run.sh runs tests"; fi
[ "$(tail -n 1 "$log")" = "window in $root/samples: dandelions.jpg" ] ||
  fail "run.sh does not end by starting the window in samples/ with its arguments: $(tail -n 1 "$log")"
