#!/usr/bin/env bash
# Runs a program once under a private Xvfb display of its own: Xvfb picks a
# free display number and writes it to a pipe (-displayfd), which is read as
# soon as the server is ready; the program runs with DISPLAY set, and the
# server is always stopped again. A failed run fails: it is not tried again.
#   run_under_xvfb.sh [--screen WIDTHxHEIGHT] PROGRAM [ARGUMENT...]
# The screen is 1280x1024 unless --screen names another size.
set -u

screen="1280x1024"
if [ "${1:-}" = "--screen" ]; then
  screen="$2"
  shift 2
fi
if ! [[ "$screen" =~ ^[0-9]+x[0-9]+$ ]]; then
  echo "screen size $screen is not WIDTHxHEIGHT" >&2
  exit 1
fi
program="$1"
shift
startup_seconds=15
run_seconds=120

for tool in Xvfb xdotool xprop import; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "missing $tool (Debian packages xvfb, xdotool, x11-utils, imagemagick)" >&2
    exit 1
  fi
done

scratch="$(mktemp -d)"
server=""
stop_server() {
  if [ -n "$server" ]; then
    kill "$server" 2>/dev/null
    wait "$server" 2>/dev/null
    server=""
  fi
}
trap 'stop_server; rm -rf "$scratch"' EXIT

mkfifo "$scratch/display"
Xvfb -displayfd 3 -screen 0 "${screen}x24" -nolisten tcp 3>"$scratch/display" 2>"$scratch/xvfb.log" &
server=$!
# Blocks until the server has written its display number, or has ended.
display=""
read -r -t "$startup_seconds" display <"$scratch/display"
if [ -z "$display" ]; then
  echo "Xvfb did not start" >&2
  cat "$scratch/xvfb.log" >&2
  exit 1
fi
echo "Xvfb on :$display at $screen"
DISPLAY=":$display" timeout "$run_seconds" "$program" "$@"
status=$?
if [ "$status" -ne 0 ]; then
  echo "$program ended with $status" >&2
fi
exit "$status"
