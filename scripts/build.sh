#!/usr/bin/env bash
# Configures (once) and builds the whole tree into build/ with Ninja.
#
#   scripts/build.sh              the program and its tests, into build/
#   scripts/build.sh --sanitize   the same with AddressSanitizer and UndefinedBehaviorSanitizer,
#                                 into build-asan/; scripts/test.sh --sanitize runs its tests
#
# KS_BUILD_DIR names another build folder, KS_JOBS how many compilers run at once.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
sanitize=OFF
if [ "${1:-}" = "--sanitize" ]; then
  sanitize=ON
elif [ $# -gt 0 ]; then
  echo "usage: $0 [--sanitize]" >&2
  exit 2
fi
if [ $sanitize = ON ]; then
  build=${KS_BUILD_DIR:-$top/build-asan}
  type=RelWithDebInfo
else
  build=${KS_BUILD_DIR:-$top/build}
  type=Release
fi
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$top}
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=$type -DKS_SANITIZE=$sanitize >/dev/null
fi
cmake --build "$build" -j "${KS_JOBS:-$(nproc)}"
