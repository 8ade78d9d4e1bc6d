#!/usr/bin/env bash
# Builds the carver's and the pixel surfaces' tests for arm64 and runs them under qemu-user, so
# that the portable kernels, the only ones an arm64 processor gets, are tested on that processor
# (emulated) and not only on x86-64. Run by hand, as root or with sudo, on a Debian 12 amd64
# machine, from anywhere:
#
#   scripts/test-arm64.sh          # JOBS=1 scripts/test-arm64.sh for fewer parallel jobs
#
# It installs what is missing with apt-get: Debian's cross compiler, qemu-user, and, after adding
# arm64 as a dpkg architecture, the arm64 Qt and GoogleTest beside the machine's own (multiarch
# keeps the two in step, so this may bring the machine's own libraries to their newest version
# too). It then configures build/arm64 with cmake/aarch64-linux-gnu.cmake and
# SEAMCARVING_CORE_ONLY=ON (no libvips, OpenCV or liblqr for arm64), builds carver_tests and
# surface_tests, and runs them through ctest, every test under qemu-aarch64. Not part of
# scripts/test.sh: emulation makes it slow, and the whole suite does not need it.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${JOBS:-$(nproc)}
build=build/arm64
started=$SECONDS

echo "=== arm64: installing what is missing"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
native=$(dpkg --print-architecture)
packages=(
  cmake:"$native" ninja-build:"$native"
  g++-aarch64-linux-gnu:"$native"   # Debian's cross compiler, with its own arm64 C library
  qemu-user:"$native"               # qemu-aarch64 runs the arm64 test programs
  qt6-base-dev:"$native"            # Qt's host tools (moc) and their CMake files
  qt6-base-dev:arm64 libgtest-dev:arm64   # what the tests link, built for arm64
)
source scripts/packages.sh
mapfile -t missing < <(missing_packages "${packages[@]}")
if ((${#missing[@]})); then
  dpkg --print-foreign-architectures | grep -qx arm64 || $sudo dpkg --add-architecture arm64
  $sudo apt-get update -qq
  # Waits for an apt-get or dpkg already running instead of failing at once.
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends \
    -o DPkg::Lock::Timeout=600 "${missing[@]}"
fi
installed=$SECONDS
echo "=== arm64: installing took $((installed - started)) s"

echo "=== arm64: cross build (carver_tests, surface_tests)"
mkdir -p build
log=build/arm64.cmake.log
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake -DSEAMCARVING_CORE_ONLY=ON \
  -DBUILD_BENCHMARKS=OFF > "$log" 2>&1 || { cat "$log"; exit 1; }
rm -f "$log"
cmake --build "$build" --target carver_tests surface_tests -j "$jobs"
for program in carver/carver_tests surface/surface_tests; do
  aarch64-linux-gnu-readelf -h "$build/tests/$program" | grep -q "Machine: *AArch64" ||
    { echo "$program is not an arm64 program"; exit 1; }
done
built=$SECONDS
echo "=== arm64: building took $((built - installed)) s"

echo "=== arm64: tests under qemu-aarch64"
# A test takes seconds under qemu; the limit turns a hang into a failure with a name.
ctest --test-dir "$build" -L "^(carver|surface)$" --output-on-failure --no-tests=error \
  --timeout 600 -j "$jobs"
echo "=== arm64: tests took $((SECONDS - built)) s; all $((SECONDS - started)) s"
