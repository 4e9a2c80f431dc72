#!/usr/bin/env bash
# build_windows.sh SOURCE BUILD: the Windows build with warnings as errors.
set -euo pipefail
source_dir="$1"
build_dir="$2"
cmake -S "$source_dir" -B "$build_dir" -DCMAKE_TOOLCHAIN_FILE="$source_dir/cmake/mingw-w64-x86_64.cmake" \
      -DCMAKE_BUILD_TYPE=Release -DBRELK_WERROR=ON
cmake --build "$build_dir" -j "$(nproc)"
