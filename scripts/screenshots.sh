#!/usr/bin/env bash
# Takes the README's screenshots of the window the way a person would use it, on a virtual
# display: start with a picture named on the command line, paint a removal mark over the fir
# tree, "Remove object", then save with Ctrl+S; then Undo (Ctrl+Z) the removal, drag the lower
# slider to carve columns away, and paint a protecting stroke on the carved picture, which
# keeps the carve; last, forward energy, the Resize dialog making the picture wider, and that
# picture at 100 % (Ctrl+1). Each step's screenshot goes to docs/.
#
#   scripts/screenshots.sh [BUILD_DIR]      (default build/release; build it first)
#
# Needs Xvfb, xdotool and ImageMagick's import (apt-get install xvfb xdotool imagemagick).
# The pauses give the window time to repaint after each step, as a person looking at it would.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build/release}"
program="$build/app/SeamCarving"
picture=samples/aitzgorri-640x427.jpg
out=docs
trap 'kill "${app:-}" "${xvfb:-}" 2>/dev/null || true' EXIT

for tool in Xvfb xdotool import; do
  command -v "$tool" >/dev/null || { echo "screenshots.sh: $tool is missing" >&2; exit 1; }
done
[ -x "$program" ] || { echo "screenshots.sh: build $program first" >&2; exit 1; }

display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
export DISPLAY=$display
for _ in $(seq 50); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done

"$program" "$picture" &
app=$!
window=""
for _ in $(seq 100); do
  window=$(xdotool search --onlyvisible --name "Seam Carving" 2>/dev/null | head -1) && [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || { echo "screenshots.sh: the window did not appear" >&2; exit 1; }
sleep 1
eval "$(xdotool getwindowgeometry --shell "$window")"   # X, Y: the window's client origin

# The screen where the window is, so that its dialogs show too.
shot() {
  sleep 0.7
  import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage -quality 88 "$out/$1"
  echo "wrote $out/$1"
}
# A point of the window, in its client coordinates.
at() { xdotool mousemove $((X + $1)) $((Y + $2)); }
# A point of the picture: the 640 x 427 photograph fills the 976 x 720 view's width, enlarged
# by 976 / 640 and centred (34 pixels above and below).
picture_at() { at $(( $1 * 976 / 640 )) $(( 34 + $2 * 976 / 640 )); }

shot window-1-opened.jpg

# The "Remove" brush (under the right slider), then strokes to and fro over the fir tree.
at 1044 708; xdotool click 1
picture_at 446 172; xdotool mousedown 1
for row in $(seq 172 8 300); do
  picture_at 446 "$row"; sleep 0.02; picture_at 506 "$row"; sleep 0.02
done
xdotool mouseup 1
at 700 770   # rest the pointer on the status line, out of the picture
shot window-2-marked.jpg

at 1022 750; xdotool click 1   # "Remove object"
sleep 1
at 700 770
shot window-3-removed.jpg

xdotool windowfocus --sync "$window"
xdotool key --window "$window" ctrl+s
sleep 1
# The save dialog opens in the folder of the picture loaded: the name alone will do.
saved=samples/no-tree.jpg
rm -f "$saved"
xdotool type --delay 20 "no-tree.jpg"
shot window-4-save.jpg
xdotool key Return
for _ in $(seq 50); do [ -s "$saved" ] && break; sleep 0.1; done
[ -s "$saved" ] || { echo "screenshots.sh: nothing was saved" >&2; exit 1; }
mv "$saved" "$out/window-5-saved.jpg"
echo "wrote $out/window-5-saved.jpg (the saved picture)"

# Undo: the fir tree is back, its marks with it.
xdotool windowfocus --sync "$window"
xdotool key --window "$window" ctrl+z
at 700 770
shot window-6-undone.jpg

# Drag trackX's handle (at its left end, in the panel under the picture) a third of the way.
at 64 746; xdotool mousedown 1
for x in $(seq 84 20 344); do at "$x" 746; sleep 0.02; done
xdotool mouseup 1
sleep 1
# The "Protect" brush, and a stroke over the mountain's top on the carved picture.
at 1000 708; xdotool click 1
picture_at 470 90; xdotool mousedown 1
for column in $(seq 470 6 560); do picture_at "$column" 90; sleep 0.02; picture_at "$column" 110; sleep 0.02; done
xdotool mouseup 1
at 700 770
shot window-7-carved-stroke.jpg

# Forward energy: the toggle right of the status line carves the same columns again with it.
at 960 770; xdotool click 1
sleep 1
at 700 770
shot window-8-forward.jpg

# Resize (Ctrl+E): the dialog with the size in use, Width selected; a larger width typed over
# it, then Enter, and the wider picture is the window's own.
xdotool windowfocus --sync "$window"
xdotool key --window "$window" ctrl+e
sleep 1
# Without a window manager nothing hands the new dialog the keyboard: a click into its Width box
# (the dialog opens centred over the window) does, and the number is typed over.
dialog=$(xdotool search --onlyvisible --name "^Resize$" | head -1)
xdotool windowfocus --sync "$dialog"
at 515 309; xdotool click 1
xdotool key ctrl+a
xdotool type --delay 20 "800"
shot window-9-resize.jpg
xdotool key Return
sleep 3
at 700 770
shot window-10-resized.jpg

# Ctrl+1: the wider picture at 100 %, one pixel of the screen a pixel of the picture.
xdotool windowfocus --sync "$window"
xdotool key --window "$window" ctrl+1
sleep 1
at 700 770
shot window-11-actual-size.jpg
