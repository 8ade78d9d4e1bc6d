#!/usr/bin/env bash
# Installs what is missing, builds everything the README names (the window, seamcarve, the
# Python module, the tests and benchmarks: the whole release build, whose tests it does not run)
# and starts the window on this session's display.
# It opens in the samples folder, so the open dialog starts among the sample photographs.
# Arguments go to Qt (for instance -platform xcb) and to the program, which opens a picture
# named there: scripts/run.sh dandelions-1920x1080.jpg (a path from samples/).
# A machine without a display can still run it in a virtual one:
#   xvfb-run -s "-screen 0 1280x1024x24" scripts/run.sh
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
mkdir -p build
# The same build directory and settings as the test command, so each reuses the other's work.
cmake --preset release > build/release.cmake.log 2>&1 || { cat build/release.cmake.log; exit 1; }
cmake --build build/release -j "$(nproc)"
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}${QT_QPA_PLATFORM:-}" ]; then
  echo "run.sh: there is no display to show the window on (DISPLAY and WAYLAND_DISPLAY are" \
       "empty); run it inside a virtual one: xvfb-run -s \"-screen 0 1280x1024x24\" scripts/run.sh" >&2
  exit 1
fi
cd samples
exec ../build/release/app/SeamCarving "$@"
