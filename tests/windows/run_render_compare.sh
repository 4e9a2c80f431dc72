#!/usr/bin/env bash
# run_render_compare.sh LINUX_SCENES COMPARE WINDOWS_TEST_PROGRAMS GRAPHICS
# Renders the draw-call scenes on our device and, under Wine, on the real
# Direct3D 9, then compares the two sets of pictures.
set -euo pipefail
linux_scenes="$1"
compare="$2"
test_programs="$3"
graphics="$4"
here="$(cd "$(dirname "$0")" && pwd)"
work="$(mktemp -d /tmp/brelk-render-compare.XXXXXX)"
source "$here/wine_session.sh"

mkdir -p "$work/linux" "$work/wine"
(cd "$work/linux" && cp -r "$graphics" Graphics && "$linux_scenes" "$work/linux")

start_wine_session "$work"
(cd "$test_programs" && wine render_scenes.exe "$(winepath -w "$work/wine")")

wine_session_cleanup
trap - EXIT
if "$compare" "$work/linux" "$work/wine"; then
  rm -rf "$work"
  exit 0
fi
echo "Pictures kept in $work (linux/, wine/ and the *_diff.ppm fault maps in wine/)" >&2
exit 1
