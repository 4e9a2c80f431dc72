#!/usr/bin/env bash
# without_display.sh BRELK GRAPHICS: the program started where there is no
# display at all (no DISPLAY, no WAYLAND_DISPLAY, no script) says so in one
# line on standard error, nothing from SDL after it, and ends with
# ERROR_NOT_SUPPORTED (50) after the window could not be created.
set -u
brelk="$1"
graphics="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
ln -s "$graphics" "$work/Graphics"
cd "$work"
env -u DISPLAY -u WAYLAND_DISPLAY -u BRELK_SCRIPT -u SDL_VIDEODRIVER XDG_RUNTIME_DIR= "$brelk" >out.txt 2>err.txt
status=$?
expected="brelk: no display (DISPLAY or WAYLAND_DISPLAY) to open the window on"
if [ "$status" -ne 50 ] || [ "$(cat err.txt)" != "$expected" ] || [ -s out.txt ]; then
  echo "exit code $status; standard error:" >&2
  cat err.txt >&2
  echo "standard output:" >&2
  cat out.txt >&2
  exit 1
fi
echo "one line on standard error, exit code $status"
