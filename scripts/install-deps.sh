#!/usr/bin/env bash
# Installs what building, running and testing need, with apt-get, and nothing else.
# Idempotent: when everything is there it changes nothing and asks no server.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-qpa-plugins qt6-image-formats-plugins   # widgets, offscreen/X11, TIFF/WebP/TGA
  libvips-dev           # reading and writing pictures; its libvips42 brings the HEIF/AVIF,
                        # JPEG XL, JPEG 2000, WebP, TIFF, GIF and ImageMagick (BMP, TGA, ICO) codecs
  libgs-common          # ICC profiles (Adobe RGB, CMYK) that the reader's tests embed in pictures
  libgtest-dev libgmock-dev libbenchmark-dev
  liblqr-1-0-dev libglib2.0-dev   # the benchmark's timing peer; its headers include glib's
  libopencv-objdetect-dev opencv-data   # faces to protect: OpenCV's detector and its cascades
  libeigen3-dev         # the warp's quadratic program: dense Cholesky factorisations (header only)
  time                  # /usr/bin/time -v: the carver's peak-memory measurement
  clang libclang-rt-14-dev   # libFuzzer for the fuzz target
  xvfb xauth            # a real display for screenshots
  desktop-file-utils    # desktop-file-validate: the install test checks the desktop entry
  pybind11-dev python3-dev   # the Python module over the carver
  python3-numpy python3-pytest   # its pictures as arrays, and its tests
  python3-opencv imagemagick   # bench/quality: line segments, faces and template search in
                        # Python; plain scaling and liblqr's carving (convert -liquid-rescale)
  python3-setuptools python3-wheel python3-venv   # pip wheel . offline, and the wheel's test
                        # installs it into a fresh virtual environment
  dpkg-dev lintian      # the Debian package: dpkg-shlibdeps finds its dependencies,
                        # lintian checks it
)

source "$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/packages.sh"
mapfile -t missing < <(missing_packages "${packages[@]}")
if ((${#missing[@]})); then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
