#!/usr/bin/env bash
# run_classroom.sh LINUX_BRELK GRAPHICS WINDOWS_RUN SMOKE_CHECK
# Brelk.exe as a classroom meets it, under Wine with a window manager
# (openbox) on a 1024 x 768 screen:
#  - started through a "Start in" folder of its own (the pictures beside the
#    program, Log.txt in the working folder), the window lies on the screen
#    and its client area has the picture's aspect; Start clicked at its
#    scaled place runs the experiment, Reset sets it up again;
#  - maximised, the client area shows the headless set-up frame scaled
#    linearly to the largest size of its aspect, centred, black around it;
#    Start clicked there runs; un-maximised, the window has its first
#    geometry again; closed, it ends with exit code 0 and its log;
#  - copied alone into an empty folder, it shows one message box, ends with
#    exit code 3 once it is closed and writes nothing.
set -euo pipefail
linux_brelk="$1"
graphics="$2"
windows_run="$3"
smoke_check="$4"
here="$(cd "$(dirname "$0")" && pwd)"
work="$(mktemp -d /tmp/brelk-wine-classroom.XXXXXX)"
source "$here/wine_session.sh"

for tool in openbox wmctrl xwininfo xdotool import; do
  command -v "$tool" >/dev/null || fail "$tool is missing: run ./scripts/test, which installs the test packages"
done

# The Linux build's set-up frame, headless.
mkdir -p "$work/headless"
ln -s "$graphics" "$work/headless/Graphics"
printf 'wait 1\nscreenshot setup.png\nclose\n' >"$work/headless/setup.txt"
(cd "$work/headless" && BRELK_SCRIPT=setup.txt "$linux_brelk" >/dev/null)

mkdir -p "$work/program" "$work/start-in" "$work/alone"
cp -r "$windows_run/Brelk.exe" "$windows_run/Graphics" "$work/program/"
cp "$windows_run/Brelk.exe" "$work/alone/"
start_wine_session "$work"
openbox >"$work/openbox.log" 2>&1 &
openbox_pid=$!
cleanup() {
  kill "$openbox_pid" 2>/dev/null || true
  wine_session_cleanup
}
trap cleanup EXIT
wait_for 30 xprop -root _NET_SUPPORTING_WM_CHECK || fail "openbox did not start"
wait_for 10 sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"' || fail "openbox did not start"

# Geometry of the X window that holds the client area; Wine draws the
# extended style's client edge (2 pixels) inside it.
edge=2
read_geometry() {
  read -r X Y WIDTH HEIGHT <<<"$(window_geometry)"
  client_x=$((X + edge))
  client_y=$((Y + edge))
  client_width=$((WIDTH - 2 * edge))
  client_height=$((HEIGHT - 2 * edge))
}
# A rectangle on the screen from xwininfo: left top width height; with
# -frame, the window manager's frame included.
xwininfo_geometry() {
  xwininfo "$@" | awk '/Absolute upper-left X/ {x = $NF} /Absolute upper-left Y/ {y = $NF}
    /^ +Width:/ {w = $NF} /^ +Height:/ {h = $NF} END {print x, y, w, h}'
}
window_geometry() {
  xwininfo_geometry -id "$window"
}
# The window with the window manager's frame (_NET_FRAME_EXTENTS: left,
# right, top, bottom) around it.
frame_geometry() {
  local extents
  extents="$(xprop -id "$window" _NET_FRAME_EXTENTS | sed -n 's/.*= *//p' | tr -d ',')"
  read -r left right top bottom <<<"${extents:-0 0 0 0}"
  read -r x y w h <<<"$(window_geometry)"
  echo $((x - left)) $((y - top)) $((w + left + right)) $((h + top + bottom))
}
# Clicks at a point of the picture (picture pixels) where the client area
# shows it.
click_picture() {
  local place
  place="$(awk -v w="$client_width" -v h="$client_height" 'BEGIN {
    pw = w; ph = h
    if (w * 768 > h * 1024) pw = int((2 * 1024 * h + 768) / (2 * 768))
    if (w * 768 < h * 1024) ph = int((2 * 768 * w + 1024) / (2 * 1024))
    print int((w - pw) / 2), int((h - ph) / 2), pw, ph }')"
  read -r place_x place_y place_width place_height <<<"$place"
  place_x=$((client_x + place_x))
  place_y=$((client_y + place_y))
  # A window takes the cursor's moves only while it is active, as a click
  # into it would make it.
  xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window"
  xdotool mousemove --sync $((place_x + $1 * place_width / 1024 + 1)) $((place_y + $2 * place_height / 768))
  xdotool mousemove --sync $((place_x + $1 * place_width / 1024)) $((place_y + $2 * place_height / 768))
  xdotool click 1
}
# The middles of Start and Reset.
click_start() {
  click_picture 765 618
}
click_reset() {
  click_picture 915 668
}
ball_moves() {
  local shots="$1"
  import -window root "$shots-1.png"
  sleep 1
  import -window root "$shots-2.png"
  "$smoke_check" ball "$shots-1.png" "$shots-2.png" "$place_x" "$place_y" "$place_width" "$place_height"
}

(cd "$work/start-in" && exec wine ../program/Brelk.exe >"$work/wine.log" 2>&1) &
brelk_pid=$!
wait_for 60 xdotool search --name '^Brelk$' || fail "no Brelk window appeared"
window="$(xdotool search --name '^Brelk$' | head -n 1)"
wait_for 60 grep -q "BYTES GESAMT" "$work/start-in/Log.txt" || fail "loading did not end"
read_geometry
read -r frame_x frame_y frame_width frame_height <<<"$(frame_geometry)"
echo "client area $client_width x $client_height at ($client_x, $client_y), window $frame_width x $frame_height at ($frame_x, $frame_y)"
# The title bar with its close box and the whole client area lie on the
# screen. (Wine leaves the frame to openbox, whose bottom handle is a pixel
# taller than the bottom border Windows' own frame metrics give: that pixel
# may lie below the screen.)
[ "$frame_x" -ge 0 ] && [ "$frame_y" -ge 0 ] && [ $((frame_x + frame_width)) -le 1024 ] &&
  [ $((Y + HEIGHT)) -le 768 ] || fail "the window runs off the 1024 x 768 screen"
aspect_error=$((client_height * 1024 - client_width * 768))
[ $((2 * ${aspect_error#-})) -le 1024 ] || fail "the client area does not have the picture's aspect"
first_size="$client_width $client_height"
[ ! -e "$work/program/Log.txt" ] || fail "Log.txt was written beside the program, not in the working folder"
# Start at its scaled place runs the experiment; Reset brings the set-up
# picture back.
click_start
ball_moves "$work/fitted" || fail "Start at its scaled place did not run the experiment"
click_reset

# Maximised: letterboxed.
wmctrl -i -r "$window" -b add,maximized_vert,maximized_horz
maximised() {
  read_geometry
  [ "$WIDTH" -eq 1024 ]
}
wait_for 30 maximised || fail "the window was not maximised"
echo "maximised client area $client_width x $client_height at ($client_x, $client_y)"
# The window shows its new size within moments; the last comparison counts.
letterboxed() {
  import -window root "$work/maximised.png"
  "$smoke_check" letterbox "$work/maximised.png" "$work/headless/setup.png" "$client_x" "$client_y" \
    "$client_width" "$client_height"
}
wait_for 30 letterboxed || true
"$smoke_check" letterbox "$work/maximised.png" "$work/headless/setup.png" "$client_x" "$client_y" "$client_width" \
  "$client_height" || fail "the maximised window is not letterboxed"
click_start
ball_moves "$work/maximised" || fail "Start at its place in the maximised window did not run the experiment"

wmctrl -i -r "$window" -b remove,maximized_vert,maximized_horz
# Its first size again, on the screen (Wine and openbox may place it a pixel
# apart from where it was).
restored() {
  read_geometry
  [ "$client_width $client_height" = "$first_size" ] && [ "$X" -ge 0 ] && [ "$Y" -ge 0 ] &&
    [ $((X + WIDTH)) -le 1024 ] && [ $((Y + HEIGHT)) -le 768 ]
}
wait_for 30 restored || fail "un-maximised, the client area is $client_width x $client_height at ($client_x, $client_y), not $first_size"
echo "un-maximised client area $client_width x $client_height at ($client_x, $client_y)"

wmctrl -i -c "$window"
wait_for 30 ended "$brelk_pid" || fail "Brelk.exe did not end after its window was closed"
exit_code=0
wait "$brelk_pid" || exit_code=$?
[ "$exit_code" -eq 0 ] || fail "Brelk.exe ended with exit code $exit_code"
tail -n 1 "$work/start-in/Log.txt" | grep -q "+ Unregistered Class" || fail "the log does not end with the shutdown"

# Alone in an empty folder: one message box, exit code 3, nothing written.
(cd "$work/alone" && exec wine Brelk.exe >"$work/wine-alone.log" 2>&1) &
alone_pid=$!
wait_for 60 xdotool search --name '^Brelk$' || fail "no message box appeared"
box="$(xdotool search --name '^Brelk$' | head -n 1)"
read -r X Y WIDTH HEIGHT <<<"$(xwininfo_geometry -id "$box")"
echo "message box $WIDTH x $HEIGHT at ($X, $Y)"
[ "$WIDTH" -lt 600 ] && [ "$HEIGHT" -lt 400 ] || fail "the window that appeared is not a message box"
import -window root "$work/message.png"
xdotool windowfocus --sync "$box"
xdotool key Return
wait_for 30 ended "$alone_pid" || fail "Brelk.exe did not end after its message"
exit_code=0
wait "$alone_pid" || exit_code=$?
[ "$exit_code" -eq 3 ] || fail "Brelk.exe alone ended with exit code $exit_code, not 3"
[ "$(ls "$work/alone")" = "Brelk.exe" ] || fail "Brelk.exe alone wrote files: $(ls "$work/alone")"
echo "Brelk.exe alone: a message box, exit code 3, nothing written"
cleanup
trap - EXIT
rm -rf "$work"
