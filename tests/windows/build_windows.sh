#!/usr/bin/env bash
# build_windows.sh SOURCE BUILD: the Windows build with warnings as errors.
set -euo pipefail
source_dir="$1"
build_dir="$2"
if ! command -v x86_64-w64-mingw32-g++-posix >/dev/null; then
  echo "MinGW-w64 is missing: ./scripts/test (or ./scripts/build-windows) installs it" >&2
  exit 1
fi
(cd "$source_dir" && cmake --preset windows -B "$build_dir" -DCMAKE_COMPILE_WARNING_AS_ERROR=ON)
cmake --build "$build_dir" -j "$(nproc)"
