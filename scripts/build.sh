#!/usr/bin/env bash
# Configures and builds Quarrow into build/ (or $QUARROW_BUILD_DIR): the targets
# named, or everything (tests and benchmarks included) when none is.
#     scripts/build.sh [target...]
# Without debug information: it costs about a third of the build time, and neither
# the example runs nor the tests need it. The program and the tests share one
# configuration, so that building the tests after the program reuses its objects.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${QUARROW_BUILD_DIR:-$root/build}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=${QUARROW_BUILD_TYPE:-RelWithDebInfo} \
    "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -DNDEBUG" >/dev/null
targets=()
for target in "$@"; do
    targets+=(--target "$target")
done
cmake --build "$build" -j "$(nproc)" "${targets[@]}"
