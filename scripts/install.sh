#!/usr/bin/env bash
# Builds the program and installs it: SeamCarving and seamcarve, the desktop entry (so that a
# file manager offers "Open with Seam Carving" for pictures), the icon, the manual pages of
# both programs and the Python module seamcarving (into PREFIX/lib/python3/dist-packages, where Debian's
# python3 looks under /usr; under another prefix PYTHONPATH names that folder). What is missing to build it is installed first, as scripts/run.sh does.
#   scripts/install.sh [PREFIX]    PREFIX: ~/.local by default, /usr/local when run as root
# A package build installs into a staging folder instead: DESTDIR=... cmake --install ...
set -euo pipefail
cd "$(dirname "$0")/.."
default_prefix="$HOME/.local"
[ "$(id -u)" -ne 0 ] || default_prefix=/usr/local
prefix=${1:-$default_prefix}
scripts/install-deps.sh
mkdir -p build
cmake --preset release > build/release.cmake.log 2>&1 || { cat build/release.cmake.log; exit 1; }
cmake --build build/release -j "$(nproc)" --target installables
cmake --install build/release --prefix "$prefix"
# The desktop reads its caches of entries and icons; refreshed here where its tools are.
if command -v update-desktop-database > /dev/null; then
  update-desktop-database -q "$prefix/share/applications" || true
fi
if command -v gtk-update-icon-cache > /dev/null && [ -f "$prefix/share/icons/hicolor/index.theme" ]; then
  gtk-update-icon-cache -q "$prefix/share/icons/hicolor" || true
fi
case ":$PATH:" in
  *":$prefix/bin:"*) ;;
  *) echo "install.sh: $prefix/bin is not on PATH; add it to start SeamCarving and seamcarve by name" ;;
esac
