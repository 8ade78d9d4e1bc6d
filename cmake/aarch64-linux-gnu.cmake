# Cross build for arm64 (aarch64) Linux on a Debian amd64 machine, with Debian's cross compiler
# (g++-aarch64-linux-gnu) and the arm64 libraries installed beside the machine's own through
# multiarch (dpkg --add-architecture arm64, then PACKAGE:arm64): no separate sysroot, the arm64
# headers and libraries lie under /usr/include/aarch64-linux-gnu and /usr/lib/aarch64-linux-gnu.
# The test programs run under qemu-user, so gtest_discover_tests and ctest work as on arm64.
# scripts/test-arm64.sh installs all of this and uses this file.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)

# Libraries and CMake packages are looked for in lib/aarch64-linux-gnu (the architecture above)
# under the cross compiler's folder and the root, never in the amd64 folders; programs, such as
# Qt's moc, are the machine's own.
set(CMAKE_FIND_ROOT_PATH /usr/aarch64-linux-gnu /)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/aarch64-linux-gnu/pkgconfig:/usr/share/pkgconfig)

# Qt's tools (moc) run on the build machine: the amd64 Qt of the same version provides them.
set(QT_HOST_PATH /usr)
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake)

# arm64 programs run under qemu-user, with the root as prefix: the dynamic loader is then the
# one of the multiarch libc6:arm64, of the same build as the libc.so.6 beside the arm64 Qt. The
# cross compiler's own copy under /usr/aarch64-linux-gnu (-L /usr/aarch64-linux-gnu) is an older
# build of the C library; its loader with the newer libc.so.6 hung for ever, without a system
# call, where Qt started its first thread (to convert a photograph's pixels).
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64 -L /)
