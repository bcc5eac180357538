#!/usr/bin/env bash
# Installs what is missing, builds, and runs Quarrow's main job: an example document
# in examples/. Where a display is present the window opens on it; without one it
# runs from the command line, without a window.
#   scripts/run.sh                   the people example (people.csv read and written again)
#   QUARROW_CLI=1 scripts/run.sh     the command-line run even where a display is present
#   scripts/run.sh --example sales   the sales example (join, lookup, filter, sort, dedupe,
#                                    verify, pivot)
# With other arguments, runs quarrow with them instead.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
example=people
if [ $# -gt 0 ] && [ "$1" = --example ]; then
    if [ $# -ne 2 ] || { [ "$2" != people ] && [ "$2" != sales ]; }; then
        echo "usage: scripts/run.sh [--example people|sales]" >&2
        exit 2
    fi
    example=$2
    shift 2
fi
"$root/scripts/setup.sh"
# Only the program (with its help pages): the tests are scripts/test.sh's.
"$root/scripts/build.sh" quarrow
build=${QUARROW_BUILD_DIR:-$root/build}
if [ $# -gt 0 ]; then
    exec "$build/app/quarrow" "$@"
fi
examples=$root/examples
out="$build/example"
mkdir -p "$out"
rm -f "$out/run.log"
status=0
case $example in
people)
    files=(-file in="$examples/people.csv" -file out="$out/result.csv")
    results=("$out/result.csv")
    ;;
sales)
    files=(-file sales="$examples/sales.csv" -file products="$examples/products.csv"
           -file regions="$examples/regions.csv" -file orders="$out/orders.csv" -file pivot="$out/pivot.csv")
    results=("$out/orders.csv" "$out/pivot.csv")
    ;;
esac
if [ -z "${QUARROW_CLI:-}" ] && { [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; }; then
    # The window, with the outputs written under the build folder as below.
    exec "$build/app/quarrow" -new_window "$examples/$example.transform" "${files[@]}"
fi
"$build/app/quarrow" -cli "$examples/$example.transform" "${files[@]}" -verbose -log "$out/run.log" || status=$?
echo
for result in "${results[@]}"; do
    echo "Result: $result"
done
echo "Log:    $out/run.log"
exit $status
