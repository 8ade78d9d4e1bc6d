#!/usr/bin/env bash
# Makes the quality evidence again from a built tree: our results and those of plain scaling and
# liblqr for the twelve RetargetMe sets and the samples, their montages, the three measures on
# ours and on the published results, and their agreement with people's votes; the tables go
# into docs/quality.md (between its markers) and the samples' montages into docs/.
#
#   bench/quality/remake.sh [BUILD_DIR] [RETARGETME_DIR]
#       (default build/release and /work/shared/retargetme; build seamcarve first)
#
# Everything made from the RetargetMe sets stays in BUILD_DIR/quality: those pictures are
# research material and never go into the repository.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="${1:-$root/build/release}"
retargetme="${2:-/work/shared/retargetme}"

# What the measuring needs beyond the build: OpenCV's Python binding (line segments, faces,
# template search), NumPy, the face cascades and ImageMagick with liblqr (scaling and liblqr's
# carving). The tests need neither the binding nor ImageMagick, so scripts/install-deps.sh
# leaves them out and this script installs what is missing.
source "$root/scripts/packages.sh"
mapfile -t missing < <(missing_packages python3-opencv python3-numpy opencv-data imagemagick \
                       liblqr-1-0)
if ((${#missing[@]})); then
  echo "remake.sh: installing ${missing[*]}" >&2
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
[ -x "$build/tools/seamcarve/seamcarve" ] ||
  { echo "remake.sh: no $build/tools/seamcarve/seamcarve: build it first" >&2; exit 1; }
[ -f "$retargetme/votes.tsv" ] ||
  { echo "remake.sh: no votes.tsv in $retargetme: name the RetargetMe folder" >&2; exit 1; }

# Debian's python3, whose python3-opencv this is, whatever python3 comes first on the PATH.
exec /usr/bin/python3 "$root/bench/quality/measure.py" --build "$build" \
  --retargetme "$retargetme" --docs "$root/docs"
