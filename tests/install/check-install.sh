#!/usr/bin/env bash
# Installs the build in BUILD_DIR into a temporary folder, as a package build does
# (DESTDIR, prefix /usr), and checks what a desktop needs: both programs, runnable; the
# desktop entry, valid, starting the window with the file; the icon the entry names; the
# manual pages of seamcarve and of the window, readable by man.
#   check-install.sh BUILD_DIR
set -euo pipefail
build=${1:?usage: check-install.sh BUILD_DIR}
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

DESTDIR="$root" cmake --install "$build" --prefix /usr > "$root/install.log" ||
  { cat "$root/install.log" >&2; fail "cmake --install failed"; }
usr="$root/usr"

for program in SeamCarving seamcarve; do
  [ -x "$usr/bin/$program" ] || fail "$program is not installed as a program in bin"
done
"$usr/bin/seamcarve" --version > /dev/null || fail "the installed seamcarve does not run"
# Its carving and the face detector are loaded when needed, from where they were installed.
"$usr/bin/seamcarve" "$(dirname "$0")/../../samples/aitzgorri-640x427.jpg" "$root/narrower.png" \
    --columns 2 --protect-faces | grep -q 'found and protected' ||
  fail "the installed seamcarve does not carve with faces"
[ ! -e "$usr/bin/SeamCarvingTour" ] || fail "the screenshot tool is installed"

entry="$usr/share/applications/SeamCarving.desktop"
[ -f "$entry" ] || fail "no desktop entry"
grep -qx 'Exec=SeamCarving %f' "$entry" || fail "the desktop entry does not start SeamCarving with the file"
for type in image/jpeg image/png; do
  grep -q "^MimeType=.*$type;" "$entry" || fail "the desktop entry does not register $type"
done
if command -v desktop-file-validate > /dev/null; then
  desktop-file-validate "$entry" || fail "desktop-file-validate refuses the desktop entry"
else
  echo "desktop-file-validate is not installed (desktop-file-utils): not run"
fi

icon=$(sed -n 's/^Icon=//p' "$entry")
[ -f "$usr/share/icons/hicolor/scalable/apps/$icon.svg" ] || fail "no icon $icon.svg"
grep -q '<svg' "$usr/share/icons/hicolor/scalable/apps/$icon.svg" || fail "the icon is no SVG"

page="$usr/share/man/man1/seamcarve.1"
[ -f "$page" ] || fail "no manual page for seamcarve"
! grep -q '@[A-Z_]*@' "$page" || fail "the manual page has a placeholder left"
text=$(MANWIDTH=80 man -l "$page" 2>&1) || fail "man cannot show the manual page"
for option in --columns --rows --width --height --keep-size --protect --remove --out-dir; do
  grep -q -- "$option" <<< "$text" || fail "the manual page does not describe $option"
done
page="$usr/share/man/man1/SeamCarving.1"
[ -f "$page" ] || fail "no manual page for SeamCarving"
! grep -q '@[A-Z_]*@' "$page" || fail "the window's manual page has a placeholder left"
text=$(MANWIDTH=80 man -l "$page" 2>&1) || fail "man cannot show the window's manual page"
for part in PICTURE --threads Ctrl+O Ctrl+Shift+Z Ctrl+wheel FILES 'seamcarve(1)'; do
  grep -qF -- "$part" <<< "$text" || fail "the window's manual page does not describe $part"
done
echo "installed and checked: $(cd "$root" && find . -type f | sort | tr '\n' ' ')"
