#!/usr/bin/env bash
# Runs a program under a private Xvfb display of its own: picks a free display
# number (Xvfb -displayfd), runs the program with DISPLAY set, always stops
# the server again. A failed run is tried again a bounded number of times.
set -u

program="$1"
attempts=3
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

for attempt in $(seq 1 "$attempts"); do
  rm -f "$scratch/display"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$scratch/display" 2>"$scratch/xvfb.log" &
  server=$!
  for _ in $(seq 1 $((startup_seconds * 10))); do
    [ -s "$scratch/display" ] && break
    kill -0 "$server" 2>/dev/null || break
    sleep 0.1
  done
  display="$(tr -d '[:space:]' <"$scratch/display" 2>/dev/null)"
  if [ -z "$display" ]; then
    echo "attempt $attempt: Xvfb did not start" >&2
    cat "$scratch/xvfb.log" >&2
    stop_server
    continue
  fi
  echo "attempt $attempt: Xvfb on :$display"
  DISPLAY=":$display" timeout "$run_seconds" "$program"
  status=$?
  stop_server
  if [ "$status" -eq 0 ]; then
    exit 0
  fi
  echo "attempt $attempt: $program ended with $status" >&2
done
exit 1
