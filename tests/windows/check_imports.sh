#!/usr/bin/env bash
# check_imports.sh PROGRAM: the DLLs PROGRAM imports (its import table, read
# with MinGW-w64's objdump) must all be part of every Windows 10 and 11. The
# D3DX and shader compiler DLLs come only with the separately installed
# DirectX runtime, and the GCC runtime DLLs only with MinGW-w64: a program
# that imports them does not start on a stock Windows.
set -euo pipefail
program="$1"
objdump=x86_64-w64-mingw32-objdump
if ! command -v "$objdump" >/dev/null; then
  echo "$objdump is missing: ./scripts/test (or ./scripts/build-windows) installs it" >&2
  exit 1
fi

# System DLLs that every Windows 10 and 11 has, in lower case.
allowed=(kernel32.dll user32.dll gdi32.dll d3d9.dll msvcrt.dll advapi32.dll shell32.dll ole32.dll winmm.dll)

dump="$("$objdump" -p "$program")"
mapfile -t dlls < <(sed -n 's/^[[:space:]]*DLL Name: //p' <<<"$dump" | tr '[:upper:]' '[:lower:]')
if [ "${#dlls[@]}" -eq 0 ]; then
  echo "no import table found in $program" >&2
  exit 1
fi

failed=0
for dll in "${dlls[@]}"; do
  case "$dll" in
    d3dx9_* | d3dcompiler_* | libstdc++* | libgcc* | libwinpthread*)
      echo "$program imports $dll, which a stock Windows does not have" >&2
      failed=1
      continue
      ;;
  esac
  known=0
  for system_dll in "${allowed[@]}"; do
    if [ "$dll" = "$system_dll" ]; then
      known=1
    fi
  done
  if [ "$known" -eq 0 ]; then
    echo "$program imports $dll, which is not among the system DLLs: ${allowed[*]}" >&2
    failed=1
  fi
done
echo "$(basename "$program") imports: ${dlls[*]}"
exit "$failed"
