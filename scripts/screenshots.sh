#!/usr/bin/env bash
# Builds the picture program and writes the pictures of the window into a folder
# (default: screenshots/ under the build folder): once at the normal scale and
# once at twice the scale.
#
#     scripts/screenshots.sh [folder]
#
# The pictures are drawn on a virtual 1920x1080 screen (Xvfb, from the xvfb package)
# so that windows size themselves as they would on a common monitor; without Xvfb
# they fall back to Qt's offscreen platform, whose screen is only 800x600.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${QUARROW_BUILD_DIR:-$root/build}
folder=$(realpath -m "${1:-$build/screenshots}")
if [ ! -f "$build/build.ninja" ]; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=${QUARROW_BUILD_TYPE:-RelWithDebInfo} >/dev/null
fi
cmake --build "$build" --target screenshots
mkdir -p "$folder"
program=("$build/tests/screenshots/screenshots" "$folder")
if [ -z "${QT_QPA_PLATFORM:-}" ] && command -v xvfb-run >/dev/null; then
    run() { QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1920x1080x24 -dpi 96 -nolisten tcp" "$@"; }
else
    [ -z "${QT_QPA_PLATFORM:-}" ] && echo "xvfb-run not found: drawing on the 800x600 offscreen screen" >&2
    export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
    run() { "$@"; }
fi
run "${program[@]}"
QT_SCALE_FACTOR=2 run "${program[@]}" 200
echo "pictures in $folder"
