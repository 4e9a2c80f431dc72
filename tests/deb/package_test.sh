#!/usr/bin/env bash
# The Debian package as a school's computer meets it: made by
# scripts/package-deb, installed with apt-get, started as an ordinary user
# with a fresh home folder on a private Xvfb display, and purged again.
#   package_test.sh BUILD_FOLDER FRAME_COMPARE REFERENCE
# Passes when the set-up screen in the window matches the reference frame,
# Log.txt is in the user's state folder (and nowhere else), the record file
# is where the user started the program, the End button ends it with exit
# code 0, and after the purge nothing of the package is left. It needs root
# (it installs into the machine and makes a throwaway user); as anyone else
# it is skipped (exit code 77). A failed check fails: nothing is tried again.
set -u

build="$1"
compare="$2"
reference="$3"
root="$(cd "$(dirname "$0")/../.." && pwd)"
patience_seconds=60
# The reference frames' tolerance (tests/support/reference_frames.h).
channel_tolerance=24
allowed_outliers=1500
# The End button's middle in the 1024 x 768 picture.
end_x=1000
end_y=746

if [ "$(id -u)" -ne 0 ]; then
  echo "skipped: installing the package into the machine needs root"
  exit 77
fi
if dpkg-query -W -f='${Status}' brelk 2>/dev/null | grep -q 'installed'; then
  echo "FAILED: a brelk package is installed already; this test would remove it (apt-get purge brelk)"
  exit 1
fi

# The reference belongs to the scene tests, which make it anew; here it is
# only read.
unset BRELK_UPDATE_REFERENCES

failures=0
check() {
  local what="$1"
  shift
  if "$@"; then
    echo "ok: $what"
  else
    echo "FAILED: $what"
    failures=$((failures + 1))
  fi
}

give_up() {
  echo "FAILED: $1"
  failures=$((failures + 1))
  exit 1
}

# The first or last line of a file is this text with its CR LF.
line_is() {
  local which="$1" file="$2" text="$3"
  [ -f "$file" ] && [ "$("$which" -n 1 "$file" | od -An -tx1)" = "$(printf '%s\r\n' "$text" | od -An -tx1)" ]
}

# Polls a condition every 50 ms until it holds or the patience runs out.
wait_for() {
  local deadline=$((SECONDS + patience_seconds))
  until "$@"; do
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.05
  done
}

scratch="$(mktemp -d)"
user="brelk-test-$$"
home=""
server=""
program=""
cleanup() {
  [ -n "$program" ] && kill "$program" 2>/dev/null && wait "$program" 2>/dev/null
  [ -n "$server" ] && kill "$server" 2>/dev/null && wait "$server" 2>/dev/null
  if dpkg-query -W -f='${Status}' brelk 2>/dev/null | grep -q 'installed'; then
    apt-get purge -y -qq brelk >/dev/null 2>&1
  fi
  id "$user" >/dev/null 2>&1 && userdel "$user" 2>/dev/null
  [ -n "$home" ] && rm -rf "$home"
  if [ "$failures" -eq 0 ]; then
    rm -rf "$scratch"
  else
    echo "$failures checks failed; the screenshot and the logs are kept in $scratch"
  fi
}
trap cleanup EXIT
# Stopped from outside (a time limit), it still cleans up.
trap 'failures=$((failures + 1)); exit 1' TERM INT

echo "--- making the package"
if ! "$root/scripts/package-deb" "$build" >"$scratch/package.log" 2>&1; then
  cat "$scratch/package.log"
  give_up "scripts/package-deb"
fi
cat "$scratch/package.log"
deb="$(ls "$build"/brelk_*.deb)"

echo "--- installing $deb"
export DEBIAN_FRONTEND=noninteractive
check "apt-get install ./$(basename "$deb")" sh -c "cd '$build' && apt-get -o DPkg::Lock::Timeout=900 install -y -qq \
  --no-install-recommends './$(basename "$deb")'"
dpkg-query -L brelk | grep -v '^/\.$' | LC_ALL=C sort >"$scratch/files"
check "brelk is on the path as /usr/bin/brelk" test "$(command -v brelk)" = /usr/bin/brelk
check "/usr/bin/brelk leads to the program in /usr/lib/brelk" \
  test "$(readlink -f /usr/bin/brelk)" = /usr/lib/brelk/brelk
check "the pictures are found beside the program" test -f /usr/lib/brelk/Graphics/Arial12.FNT
check "the menu entry and the icon's largest size are installed" \
  test -f /usr/share/applications/org.example.Brelk.desktop -a -f /usr/share/icons/hicolor/256x256/apps/brelk.png

# A throwaway user with a fresh, empty home folder.
home="$(mktemp -d /tmp/brelk-test-home.XXXXXX)"
check "a throwaway user" useradd --no-create-home --home-dir "$home" --shell /bin/sh "$user"
chown "$user:" "$home"
chmod 0755 "$home"

mkfifo "$scratch/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$scratch/display" 2>"$scratch/xvfb.log" &
server=$!
display=""
read -r -t 15 display <"$scratch/display"
if [ -z "$display" ]; then
  cat "$scratch/xvfb.log"
  give_up "Xvfb did not start"
fi
export DISPLAY=":$display"

# Started in a folder of the home folder, as from a terminal there.
folder="$home/Documents"
runuser -u "$user" -- mkdir "$folder"
echo "--- starting brelk as $user in $folder"
# The user's own environment only: HOME and the display, nothing of root's.
runuser -u "$user" -- env -i HOME="$home" PATH=/usr/bin:/bin DISPLAY="$DISPLAY" LANG=C.UTF-8 \
  sh -c 'cd "$HOME/Documents" && exec brelk --record runs.csv' >"$scratch/program.log" 2>&1 &
program=$!

window=""
find_window() {
  window="$(xdotool search --onlyvisible --name '^Brelk$' 2>/dev/null | head -n 1)"
  [ -n "$window" ]
}
check "the window \"Brelk\" is shown" wait_for find_window

# The set-up screen: the window's picture matches the reference once
# loading is over.
shot="$scratch/setup.png"
setup_drawn() {
  import -window "$window" "$shot" 2>/dev/null &&
    "$compare" "$shot" "$reference" "$channel_tolerance" "$allowed_outliers" >"$scratch/compare.log" 2>&1
}
if [ -n "$window" ]; then
  check "the set-up screen is drawn as the reference frame $(basename "$reference")" wait_for setup_drawn
  cat "$scratch/compare.log"
fi

log="$home/.local/state/brelk/Log.txt"
check "Log.txt is in the state folder ~/.local/state/brelk" test -f "$log"
check "the state folder belongs to the user, readable by the user only" \
  test "$(stat -c '%U %a' "$home/.local/state/brelk")" = "$user 700"
check "Log.txt begins with the first start-up line" line_is head "$log" "...und los gehts..."
check "the record file is in the folder the program was started in" test -f "$folder/runs.csv"

# The End button ends the program.
if [ -n "$window" ]; then
  eval "$(xdotool getwindowgeometry --shell "$window")"
  xdotool mousemove --sync $((X + end_x)) $((Y + end_y)) click 1
fi
ended() { ! kill -0 "$program" 2>/dev/null; }
check "the End button ends the program" wait_for ended
status=1
if ended; then
  wait "$program"
  status=$?
  program=""
fi
check "exit code 0 (it was $status)" test "$status" -eq 0
check "Log.txt ends with the End button's last shutdown line" line_is tail "$log" "+ Unregistered Class"
check "no Log.txt at the home folder's top or in the working folder" test ! -e "$home/Log.txt" -a ! -e "$folder/Log.txt"
check "the home folder holds only the record file and the state folder" \
  test "$(cd "$home" && find . -mindepth 1 | LC_ALL=C sort | tr '\n' ' ')" = \
  "./.local ./.local/state ./.local/state/brelk ./.local/state/brelk/Log.txt ./Documents ./Documents/runs.csv "
cat "$scratch/program.log"

echo "--- purging the package"
check "apt-get purge brelk" apt-get -o DPkg::Lock::Timeout=900 purge -y -qq brelk
check "dpkg knows no brelk any more" sh -c "! dpkg-query -W -f='\${Status}' brelk 2>/dev/null | grep -q installed"
left=""
while read -r path; do
  # Folders such as /usr/share/icons/hicolor/16x16/apps belong to others too.
  if [ -e "$path" ] || [ -L "$path" ]; then
    [ -d "$path" ] && [ ! -L "$path" ] && [ -n "$(dpkg-query -S "$path" 2>/dev/null)" ] && continue
    left="$left $path"
  fi
done <"$scratch/files"
check "nothing of the package is left (left:$(echo "${left:- nothing}" | cut -c 1-300))" test -z "$left"
check "no /usr/lib/brelk, /usr/share/brelk or /usr/share/doc/brelk" \
  test ! -e /usr/lib/brelk -a ! -e /usr/share/brelk -a ! -e /usr/share/doc/brelk

[ "$failures" -eq 0 ]
