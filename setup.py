"""The Python module seamcarving for pip install . and pip wheel ., built with the project's CMake.

The module is a single extension, python/seamcarving.cpp over seamcarve's carving, so setuptools
compiles nothing itself: its build_ext configures the project as the release build does (without
the tests and benchmarks), builds the target seamcarving_python for the Python that runs pip,
and hands the files CMake made to the wheel, stripped: the module, and beside it the face
detector's library, which the module loads when faces are asked for. What setuptools and CMake
write goes to build/wheel, where a second run finds CMake's build and compiles only what changed.

SEAMCARVING_CMAKE_BUILD=DIR builds in a CMake build folder that is already configured, such as
build/release: CMake brings the module up to date there, and setuptools writes into DIR/wheel.
The module there must be built for the Python that runs pip.
"""
import os
import re
import shutil
import subprocess
import sys
import sysconfig
from pathlib import Path

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

source = Path(__file__).resolve().parent
given_build = os.environ.get("SEAMCARVING_CMAKE_BUILD")
if given_build:
    cmake_build = Path(given_build).resolve()
    scratch = cmake_build / "wheel"
else:
    scratch = source / "build" / "wheel"
    cmake_build = scratch / "cmake"


def project_version():
    text = (source / "CMakeLists.txt").read_text(encoding="utf-8")
    found = re.search(r"project\(SeamCarving VERSION ([0-9.]+)", text)
    if not found:
        sys.exit("setup.py: CMakeLists.txt names no project version")
    return found[1]


class CMakeBuild(build_ext):
    def build_extension(self, extension):
        if not given_build:
            # The release preset's build type; the Python is the one running pip, even in a
            # virtual environment or where another python3 comes first on PATH.
            self.spawn(["cmake", "-S", str(source), "-B", str(cmake_build),
                        "-DCMAKE_BUILD_TYPE=RelWithDebInfo", "-DBUILD_TESTING=OFF",
                        "-DBUILD_BENCHMARKS=OFF", "-DSEAMCARVING_PYTHON=ON",
                        f"-DPython3_EXECUTABLE={sys.executable}"]
                       + (["-G", "Ninja"] if shutil.which("ninja") else []))
        elif not (cmake_build / "CMakeCache.txt").is_file():
            sys.exit(f"setup.py: SEAMCARVING_CMAKE_BUILD names {cmake_build}, "
                     "which is no configured CMake build")
        self.spawn(["cmake", "--build", str(cmake_build), "--target", "seamcarving_python",
                    "face_search"])
        # The file name carries the Python's version and platform; another Python's module
        # would not load in this one.
        built = cmake_build / "python" / ("seamcarving" + sysconfig.get_config_var("EXT_SUFFIX"))
        if not built.is_file():
            sys.exit(f"setup.py: CMake made no {built.name} in {built.parent}: the build there "
                     f"is for another Python than {sys.executable}")
        target = Path(self.get_ext_fullpath(extension.name))
        target.parent.mkdir(parents=True, exist_ok=True)
        shutil.copyfile(built, target)
        # The face detector is a library of the module's own, loaded when faces are asked for,
        # and found beside the module (platform/OwnLibrary.h), so it goes into the wheel with it.
        faces = cmake_build / "lib" / "seamcarving" / "seamcarving-faces.so"
        shutil.copyfile(faces, target.parent / faces.name)
        # Without the debugging information, as the Debian package holds them: a third the size.
        if shutil.which("strip"):
            self.spawn(["strip", "--strip-unneeded", str(target), str(target.parent / faces.name)])


scratch.mkdir(parents=True, exist_ok=True)
setup(
    version=project_version(),
    ext_modules=[Extension("seamcarving", sources=[])],
    cmdclass={"build_ext": CMakeBuild},
    options={"build": {"build_base": str(scratch)}, "egg_info": {"egg_base": str(scratch)}},
)
