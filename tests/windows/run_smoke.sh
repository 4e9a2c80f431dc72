#!/usr/bin/env bash
# run_smoke.sh LINUX_BRELK LINUX_RUN WINDOWS_RUN SMOKE_CHECK SCRIPT [MISSING_PICTURE]
# Starts Brelk.exe under Wine on a private 1024 x 768 Xvfb display in a fresh
# prefix, waits for its window, clicks Start, takes two screenshots a second
# apart and checks that ball A moved, closes the window with Alt+F4 and
# compares Log.txt line for line, apart from the adapter lines, with the log
# of the Linux build, which runs the same steps from the headless script SCRIPT.
# Brelk.exe's command line names a record file with a space in its name: the
# run it was closed in must be in it, with its set-up, rows and last line.
# With MISSING_PICTURE, both programs run without that file of their
# Graphics folders, as in a damaged installation.
set -euo pipefail
linux_brelk="$1"
linux_run="$2"
windows_run="$3"
smoke_check="$4"
script="$5"
missing_picture="${6:-}"
here="$(cd "$(dirname "$0")" && pwd)"
work="$(mktemp -d /tmp/brelk-wine-smoke.XXXXXX)"
source "$here/wine_session.sh"

# The Linux build's log of the same steps.
mkdir -p "$work/linux"
cp -r "$linux_run/Graphics" "$work/linux/Graphics"
if [ -n "$missing_picture" ]; then
  rm "$work/linux/Graphics/$missing_picture"
fi
(cd "$work/linux" && BRELK_SCRIPT="$script" "$linux_brelk")

mkdir -p "$work/windows"
cp -r "$windows_run/Brelk.exe" "$windows_run/Graphics" "$work/windows/"
if [ -n "$missing_picture" ]; then
  rm "$work/windows/Graphics/$missing_picture"
fi
start_wine_session "$work"

record_file="the runs.csv"
(cd "$work/windows" && exec wine Brelk.exe --record "$record_file" >"$work/wine.log" 2>&1) &
brelk_pid=$!

wait_for 60 xdotool search --name '^Brelk$' || fail "no Brelk window appeared"
window="$(xdotool search --name '^Brelk$' | head -n 1)"
# The world is built once the loading stage has counted the picture bytes.
wait_for 60 grep -q "BYTES GESAMT" "$work/windows/Log.txt" || fail "loading did not end"

geometry="$(xdotool getwindowgeometry --shell "$window")"
eval "$geometry"  # X, Y, WIDTH, HEIGHT of the client area on the screen
echo "client area at $X,$Y, $WIDTH x $HEIGHT"

# Start sits at (700, 600) in the 1024 x 768 picture, 0.6 times its picture's
# size: its middle is near (750, 612). The window layer maps the cursor into
# a 1025 x 769 space.
start_x=$((X + 750 * WIDTH / 1025))
start_y=$((Y + 612 * HEIGHT / 769))
xdotool mousemove "$start_x" "$start_y"
sleep 0.2
xdotool mousedown 1
sleep 0.1
xdotool mouseup 1
sleep 0.3
import -window root "$work/shot1.png"
sleep 1
import -window root "$work/shot2.png"
"$smoke_check" ball "$work/shot1.png" "$work/shot2.png" "$X" "$Y" "$WIDTH" "$HEIGHT" || fail "ball A did not move"

xdotool windowfocus "$window"
xdotool key --window "$window" alt+F4
wait_for 30 ended "$brelk_pid" || fail "Brelk.exe did not end after Alt+F4"
exit_code=0
wait "$brelk_pid" || exit_code=$?
[ "$exit_code" -eq 0 ] || fail "Brelk.exe ended with exit code $exit_code"

"$smoke_check" logs "$work/linux/Log.txt" "$work/windows/Log.txt" || fail "the logs differ"

record="$work/windows/$record_file"
[ -f "$record" ] || fail "Brelk.exe wrote no record file"
[ "$(head -c 20 "$record")" = $'\xEF\xBB\xBFModus;Modus Feder' ] || fail "the record file does not begin with the set-up"
grep -q $'^Zeit (s);Kugel A x (px);' "$record" || fail "the record file has no column names"
grep -qE '^[0-9]+,[0-9]{4};' "$record" || fail "the record file has no rows"
grep -q $'^Ende;Programm beendet;' "$record" || fail "the record file does not say the program ended the run"
echo "record file: $(wc -l <"$record") lines"
wine_session_cleanup
trap - EXIT
rm -rf "$work"
