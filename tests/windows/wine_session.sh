# Sourced by the Wine tests: a private Xvfb display at 1024 x 768 (larger
# screens list no 1024 x 768 mode, which the program needs) and a fresh Wine
# prefix, both removed again when the test ends.
#   start_wine_session WORKDIR   sets DISPLAY, WINEPREFIX; needs Xvfb and wine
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
  # A display number nobody uses: the first free one from 70 up.
  local display=70
  while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do
    display=$((display + 1))
  done
  Xvfb ":$display" -screen 0 1024x768x24 -nolisten tcp >"$workdir/xvfb.log" 2>&1 &
  WINE_SESSION_XVFB_PID=$!
  trap wine_session_cleanup EXIT
  export DISPLAY=":$display"
  local waited=0
  until xdpyinfo >/dev/null 2>&1; do
    sleep 0.1
    waited=$((waited + 1))
    if [ "$waited" -gt 300 ]; then
      echo "Xvfb did not start; see $workdir/xvfb.log" >&2
      exit 1
    fi
  done
  export WINEPREFIX="$workdir/prefix"
  export WINEDEBUG=-all
  export WINEDLLOVERRIDES="mscoree,mshtml="
  wineboot -i >"$workdir/wineboot.log" 2>&1
}
