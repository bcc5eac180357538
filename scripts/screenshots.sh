#!/usr/bin/env bash
# Builds the picture program and writes the pictures of the window into a folder
# (default: screenshots/ under the build folder): once at the normal scale and
# once at twice the scale.
#
#     scripts/screenshots.sh [folder]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${QUARROW_BUILD_DIR:-$root/build}
folder=$(realpath -m "${1:-$build/screenshots}")
if [ ! -f "$build/build.ninja" ]; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=${QUARROW_BUILD_TYPE:-RelWithDebInfo} >/dev/null
fi
cmake --build "$build" --target screenshots
mkdir -p "$folder"
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
"$build/tests/screenshots/screenshots" "$folder"
QT_SCALE_FACTOR=2 "$build/tests/screenshots/screenshots" "$folder" 200
echo "pictures in $folder"
