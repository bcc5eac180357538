#!/usr/bin/env bash
# Installs what is missing, builds, and runs Quarrow's main job.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$root/scripts/setup.sh"
"$root/scripts/build.sh"
build=${QUARROW_BUILD_DIR:-$root/build}
exec "$build/app/quarrow" "$@"
