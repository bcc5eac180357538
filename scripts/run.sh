#!/usr/bin/env bash
# Installs what is missing, builds, and runs Quarrow's main job: the example document
# in examples/ run from the command line, without a window and without a display.
# With arguments, runs quarrow with them instead.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$root/scripts/setup.sh"
"$root/scripts/build.sh"
build=${QUARROW_BUILD_DIR:-$root/build}
if [ $# -gt 0 ]; then
    exec "$build/app/quarrow" "$@"
fi
out="$build/example"
mkdir -p "$out"
rm -f "$out/run.log"
status=0
"$build/app/quarrow" -cli "$root/examples/people.transform" \
    -file in="$root/examples/people.csv" -file out="$out/result.csv" \
    -verbose -log "$out/run.log" || status=$?
echo
echo "Result: $out/result.csv"
echo "Log:    $out/run.log"
exit $status
