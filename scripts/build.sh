#!/usr/bin/env bash
# Configures (once) and builds the whole tree into build/ with Ninja.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${KS_BUILD_DIR:-$top/build}
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$top}
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
cmake --build "$build" -j "$(nproc)"
