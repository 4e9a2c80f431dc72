# Sourced by the Wine tests: a private Xvfb display at 1024 x 768 (larger
# screens list no 1024 x 768 mode, which the program needs) and a fresh Wine
# prefix, both removed again when the test ends. Wine's own d3dx9_43 is
# disabled: a stock Windows has no D3DX DLL, so a program that came to
# import one again must fail here rather than be served by Wine.
#   start_wine_session WORKDIR   sets DISPLAY, WINEPREFIX, WINEDLLOVERRIDES;
#                                needs Xvfb and wine
#   fail MESSAGE                 ends the test, keeping the files in $work
#   wait_for SECONDS COMMAND...  until COMMAND succeeds, or fails after SECONDS
#   ended PID                    succeeds once the process PID has ended
wine_session_cleanup() {
  if [ -n "${WINE_SESSION_XVFB_PID:-}" ]; then
    WINEPREFIX="$WINEPREFIX" wineserver -k 2>/dev/null || true
    kill "$WINE_SESSION_XVFB_PID" 2>/dev/null || true
    wait "$WINE_SESSION_XVFB_PID" 2>/dev/null || true
  fi
}

start_wine_session() {
  local workdir="$1"
  for tool in Xvfb wine wineboot wineserver; do
    if ! command -v "$tool" >/dev/null; then
      echo "$tool is missing: run ./scripts/test, which installs the Windows test packages" >&2
      exit 1
    fi
  done
  # Xvfb picks a free display number itself and writes it to fd 3, so that
  # tests running side by side never meet on one display.
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$workdir/display" >"$workdir/xvfb.log" 2>&1 &
  WINE_SESSION_XVFB_PID=$!
  trap wine_session_cleanup EXIT
  local waited=0
  until [ -s "$workdir/display" ] && DISPLAY=":$(head -n 1 "$workdir/display")" xdpyinfo >/dev/null 2>&1; do
    sleep 0.1
    waited=$((waited + 1))
    if [ "$waited" -gt 300 ]; then
      echo "Xvfb did not start; see $workdir/xvfb.log" >&2
      exit 1
    fi
  done
  export DISPLAY=":$(head -n 1 "$workdir/display")"
  export WINEPREFIX="$workdir/prefix"
  export WINEDEBUG=-all
  export WINEDLLOVERRIDES="mscoree,mshtml=;d3dx9_43=d"
  wineboot -i >"$workdir/wineboot.log" 2>&1
}

# The test's files stay in $work for a look at what went wrong.
fail() {
  echo "$1" >&2
  echo "Files kept in $work" >&2
  exit 1
}

# Waits up to SECONDS for COMMAND to succeed.
wait_for() {
  local seconds="$1"
  shift
  local tries=$((seconds * 10))
  until "$@" >/dev/null 2>&1; do
    tries=$((tries - 1))
    [ "$tries" -gt 0 ] || return 1
    sleep 0.1
  done
}

ended() {
  ! kill -0 "$1" 2>/dev/null
}
