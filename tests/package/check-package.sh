#!/usr/bin/env bash
# Packs the build in BUILD_DIR into a temporary folder, as scripts/package.sh does, and checks
# the package: its file name and control fields (version, architecture, section, maintainer,
# description, the libraries dpkg-shlibdeps found and what is loaded at run time); its files
# (the programs, the desktop entry and icon, the manual pages, the Python module, Debian's
# copyright and changelog, all under /usr and owned by root); that the packed programs and
# module run; and lintian, whose errors and warnings fail the test, and, for a build made with
# Debian's hardening flags as scripts/package.sh makes it, its notes that a program lacks them.
#   check-package.sh BUILD_DIR VERSION
set -euo pipefail
build=${1:?usage: check-package.sh BUILD_DIR VERSION}
version=${2:?usage: check-package.sh BUILD_DIR VERSION}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }
command -v lintian > /dev/null ||
  fail "lintian is not installed (scripts/install-deps.sh installs it)"
# The Python module is in the package when the build has it.
python=no
if grep -qx 'SEAMCARVING_PYTHON:BOOL=ON' "$build/CMakeCache.txt"; then python=yes; fi

(cd "$build" && cpack -B "$work" > "$work/cpack.log" 2>&1) ||
  { cat "$work/cpack.log" >&2; fail "cpack failed"; }
arch=$(dpkg --print-architecture)
deb="$work/seamcarving_${version}_${arch}.deb"
[ -f "$deb" ] || fail "no $(basename "$deb") made; the folder holds: $(ls "$work")"

field() { dpkg-deb --field "$deb" "$1"; }
[ "$(field Package)" = seamcarving ] || fail "the package is called $(field Package)"
[ "$(field Version)" = "$version" ] ||
  fail "the package's version is $(field Version), not $version"
[ "$(field Architecture)" = "$arch" ] || fail "the package is for $(field Architecture), not $arch"
[ "$(field Section)" = graphics ] || fail "the package is in section $(field Section)"
grep -Eq '^[^<]+ <[^@ ]+@[^> ]+>$' <<< "$(field Maintainer)" ||
  fail "the maintainer field is not NAME <ADDRESS>: $(field Maintainer)"
description=$(field Description)
[ "$(wc -l <<< "$description")" -gt 3 ] || fail "the description has no long text: $description"
depends=$(field Depends)
needs=(libc6 libstdc++6 libqt6core6 libqt6widgets6 libvips42 libopencv-objdetect opencv-data)
[ "$python" = no ] || needs+=('python3 (>= ' 'python3 (<< ' python3-numpy)
for needed in "${needs[@]}"; do
  grep -qF -- "$needed" <<< "$depends" || fail "Depends has no $needed: $depends"
done
# Qt's own translations, for the standard buttons of a German or French window.
[ "$(field Recommends)" = qt6-translations-l10n ] ||
  fail "Recommends is not qt6-translations-l10n: $(field Recommends)"

listing=$(dpkg-deb --contents "$deb")
files=$(awk '{ print $6 }' <<< "$listing")
for file in ./usr/bin/SeamCarving ./usr/bin/seamcarve \
            ./usr/share/applications/SeamCarving.desktop \
            ./usr/share/icons/hicolor/scalable/apps/seamcarving.svg \
            ./usr/share/man/man1/seamcarve.1.gz ./usr/share/man/man1/SeamCarving.1.gz \
            ./usr/share/doc/seamcarving/copyright ./usr/share/doc/seamcarving/changelog.gz; do
  grep -qxF "$file" <<< "$files" || fail "the package has no $file"
done
[ "$python" = no ] ||
  grep -Eqx '\./usr/lib/python3/dist-packages/seamcarving\.cpython-[0-9]+-.*\.so' <<< "$files" ||
  fail "the package has no Python module in /usr/lib/python3/dist-packages"
outside=$(grep -Ev '^\./(usr/.*)?$' <<< "$files" || true)
[ -z "$outside" ] || fail "the package installs outside /usr: $outside"
owners=$(awk '{ print $2 }' <<< "$listing" | sort -u)
[ "$owners" = root/root ] || fail "the package's files are owned by $owners"

root="$work/root"
dpkg-deb --extract "$deb" "$root"
# The copyright file grants the MIT licence of the source's LICENSE, word for word (Debian's
# format calls it Expat and indents its text, an empty line written as a dot).
copyright="$root/usr/share/doc/seamcarving/copyright"
grep -qx 'License: Expat' "$copyright" || fail "the copyright file names no Expat (MIT) licence"
# The stand-alone paragraph that opens with the licence's name holds its text.
granted=$(awk -v RS= 'index($0, "License: Expat\n") == 1' "$copyright" |
          sed -n '2,$p' | sed 's/^ \.$//; s/^ //')
licence=$(sed -n '/^Permission/,$p' "$(dirname "$0")/../../LICENSE")
[ "$granted" = "$licence" ] ||
  fail "the copyright file's licence text is not LICENSE's: $(diff <(echo "$licence") <(echo "$granted"))"
"$root/usr/bin/seamcarve" --version > /dev/null || fail "the packed seamcarve does not run"
# seamcarve's carving and the face detector are libraries of the package's own, which the
# programs and the module load when they are needed: a carve with faces finds both where the
# package put them.
for library in seamcarve-run.so seamcarving-faces.so; do
  grep -Eqx "\./usr/lib/[^/]+/seamcarving/$library" <<< "$files" ||
    fail "the package has no $library in /usr/lib/ARCH/seamcarving"
  ! ldd "$root"/usr/lib/*/seamcarving/"$library" | grep 'not found' ||
    fail "the packed $library lacks libraries"
done
sample="$(dirname "$0")/../../samples/aitzgorri-640x427.jpg"
"$root/usr/bin/seamcarve" "$sample" "$work/narrower.png" --columns 2 --protect-faces |
  grep -q 'found and protected' || fail "the packed seamcarve does not carve with faces"
# The window serves events until it is closed, so it is not started here; that the loader finds
# every library it needs is what packing could break.
! ldd "$root/usr/bin/SeamCarving" | grep 'not found' || fail "the packed window lacks libraries"
MANWIDTH=80 man -l "$root/usr/share/man/man1/seamcarve.1.gz" 2>&1 | grep -q -- --protect-faces ||
  fail "man cannot show the packed manual page"
MANWIDTH=80 man -l "$root/usr/share/man/man1/SeamCarving.1.gz" 2>&1 | grep -q -- Ctrl+O ||
  fail "man cannot show the window's packed manual page"
[ "$python" = no ] || PYTHONPATH="$root/usr/lib/python3/dist-packages" /usr/bin/python3 -c '
import numpy, seamcarving
picture = numpy.zeros((20, 30, 3), numpy.uint8)
picture[:, 10:20] = 200
assert seamcarving.resize(picture, 25, 18).shape == (18, 25, 3)
assert seamcarving.resize(picture, 25, faces=True).shape == (20, 25, 3)
' || fail "the packed Python module does not carve"

# lintian's view: its errors and warnings fail the test. Its notes (I:) are shown as well: a
# program built without some hardening is one of them, which fails a build meant to have it.
report=$(lintian --display-info "$deb" 2>&1) || true
echo "$report"
if grep -Eq '^[EW]: ' <<< "$report"; then
  fail "lintian finds errors or warnings in the package"
fi
if grep -Eq '^CMAKE_CXX_FLAGS:STRING=.*-D_FORTIFY_SOURCE' "$build/CMakeCache.txt"; then
  ! grep -E '^I: .* hardening-no-' <<< "$report" ||
    fail "a program in the package lacks the hardening it was built with"
  echo "hardened: lintian finds no program without Debian's hardening"
fi
echo "packed and checked: $(basename "$deb"), $(du -k "$deb" | cut -f1) kB," \
     "$(wc -l <<< "$files") entries"
