#!/usr/bin/env bash
# run_package_check.sh WINDOWS_BUILD GRAPHICS: packs the Windows build's
# Brelk-windows.zip (its brelk_package target) and checks the package.
set -euo pipefail
windows_build="$1"
graphics="$2"
here="$(cd "$(dirname "$0")" && pwd)"
cmake --build "$windows_build" --target brelk_package
python3 "$here/check_package.py" "$windows_build/Brelk-windows.zip" "$graphics"
