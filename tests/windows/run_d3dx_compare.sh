#!/usr/bin/env bash
# run_d3dx_compare.sh TEST_PROGRAMS: runs d3dx_compare.exe (from the folder
# TEST_PROGRAMS, with the picture set in Graphics/ beside it) under Wine,
# whose d3dx9_43.dll is here enabled again: it is what our D3DX is compared
# with.
set -euo pipefail
test_programs="$1"
here="$(cd "$(dirname "$0")" && pwd)"
work="$(mktemp -d /tmp/brelk-d3dx-compare.XXXXXX)"
source "$here/wine_session.sh"

start_wine_session "$work"
status=0
(cd "$test_programs" && WINEDLLOVERRIDES="mscoree,mshtml=" wine d3dx_compare.exe 'Graphics') || status=$?
wine_session_cleanup
trap - EXIT
rm -rf "$work"
exit "$status"
