#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test with CTest.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/install-deps.sh"
"$top/scripts/build.sh"
build=${KS_BUILD_DIR:-$top/build}
rm -rf "$build/testhome"
cd "$build"
ctest --output-on-failure -j "$(nproc)" "$@"
