#!/usr/bin/env bash
# pip wheel . from the source, as a Python user builds the module, with this build's CMake folder
# (SEAMCARVING_CMAKE_BUILD, so that CMake only finds the module up to date rather than compiling
# it a second time); the wheel's name, files and licence; then the wheel installed into a fresh
# virtual environment that sees the system's NumPy, where a sample photograph is carved: the
# module imported there must be the installed one, and its arrays those of the module in the
# build tree. Offline: Debian's setuptools and wheel build it (--no-build-isolation).
#   check-wheel.sh SOURCE_DIR BUILD_DIR MODULE_DIR PYTHON
set -euo pipefail
usage="usage: check-wheel.sh SOURCE_DIR BUILD_DIR MODULE_DIR PYTHON"
source=${1:?$usage}
build=${2:?$usage}
module=${3:?$usage}
python=${4:?$usage}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }
# The user's pip settings (an index, links to other wheels, a cache) stay out of it.
export PIP_CONFIG_FILE=/dev/null PIP_NO_CACHE_DIR=1 PIP_NO_INDEX=1
unset PIP_FIND_LINKS PYTHONPATH

"$python" -m venv --system-site-packages "$work/venv" > "$work/venv.log" 2>&1 ||
  { cat "$work/venv.log" >&2; fail "no virtual environment (python3-venv)"; }
venv="$work/venv/bin/python"
SEAMCARVING_CMAKE_BUILD="$build" "$venv" -m pip wheel --no-build-isolation --no-deps \
  -w "$work/wheels" "$source" > "$work/wheel.log" 2>&1 ||
  { cat "$work/wheel.log" >&2; fail "pip wheel could not build the module's wheel"; }

tag=$("$venv" -c 'import sys, sysconfig
print("cp%d%d" % sys.version_info[:2], sysconfig.get_platform().replace("-", "_"))')
read -r abi platform <<< "$tag"
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
wheel="$work/wheels/seamcarving-$version-$abi-$abi-$platform.whl"
[ -f "$wheel" ] || fail "no $(basename "$wheel") made; the folder holds: $(ls "$work/wheels")"
"$venv" - "$wheel" "$source/LICENSE" "$version" <<'PYTHON' || fail "the wheel is not as it should be"
import sys, sysconfig, zipfile
wheel, licence, version = sys.argv[1:]
with zipfile.ZipFile(wheel) as files:
    names = set(files.namelist())
    info = f"seamcarving-{version}.dist-info"
    extension = "seamcarving" + sysconfig.get_config_var("EXT_SUFFIX")
    assert extension in names, f"no {extension} at the wheel's top: {sorted(names)}"
    assert "seamcarving-faces.so" in names, f"no face detector beside the module: {sorted(names)}"
    assert files.read(f"{info}/LICENSE") == open(licence, "rb").read(), "not LICENSE's text"
    metadata = files.read(f"{info}/METADATA").decode().splitlines()
    for line in ("License: MIT", "Requires-Dist: numpy", f"Version: {version}"):
        assert line in metadata, f"the metadata has no {line!r}: {metadata}"
PYTHON

"$venv" -m pip install --no-deps "$wheel" > "$work/install.log" 2>&1 ||
  { cat "$work/install.log" >&2; fail "pip cannot install the wheel"; }
# The same carving in both: a resize through a protected block, an object removed, and a resize
# with faces, for which the installed module loads the detector that the wheel holds beside it.
carve='import sys, numpy, seamcarving
picture = seamcarving.read(sys.argv[1])
keep = numpy.zeros(picture.shape[:2], bool)
keep[100:250, 300:420] = True
drop = numpy.zeros(picture.shape[:2], numpy.uint8)
drop[200:300, 40:90] = 1
numpy.savez(sys.argv[2], module=numpy.array(seamcarving.__file__),
            resized=seamcarving.resize(picture, 560, 380, energy="forward", keep=keep),
            faces=seamcarving.resize(picture, 600, faces=True),
            removed=seamcarving.remove_object(picture, drop))'
sample="$source/samples/aitzgorri-640x427.jpg"
(cd "$work" && "$venv" -c "$carve" "$sample" installed.npz) ||
  fail "the installed module does not carve"
(cd "$work" && PYTHONPATH="$module" "$python" -c "$carve" "$sample" built.npz) ||
  fail "the module in the build tree does not carve"
"$python" - "$work" "$module" <<'PYTHON' || fail "the installed module is not the build tree's"
import pathlib, sys, numpy
work, module = map(pathlib.Path, sys.argv[1:])
installed, built = numpy.load(work / "installed.npz"), numpy.load(work / "built.npz")
where = pathlib.Path(str(installed["module"]))
assert (work / "venv") in where.parents, f"the environment imported {where}"
assert pathlib.Path(str(built["module"])).parent == module, f"the build tree's is {built['module']}"
for name in ("resized", "removed", "faces"):
    assert installed[name].shape == built[name].shape, (name, installed[name].shape)
    assert numpy.array_equal(installed[name], built[name]), f"{name}: other pixels"
assert installed["resized"].shape == (380, 560, 3)
PYTHON
echo "built, installed and carved: $(basename "$wheel"), $(du -k "$wheel" | cut -f1) kB"
