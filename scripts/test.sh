#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test with CTest.
#
#   scripts/test.sh [ctest options]              the normal build, in build/
#   scripts/test.sh --sanitize [ctest options]   the build with AddressSanitizer and
#       UndefinedBehaviorSanitizer, in build-asan/ (scripts/build.sh --sanitize): a
#       test fails at the first report, which its output shows
#
# KS_JOBS says how many tests (and compilers) run at once.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/install-deps.sh"
if [ "${1:-}" = "--sanitize" ]; then
  shift
  "$top/scripts/build.sh" --sanitize
  build=${KS_BUILD_DIR:-$top/build-asan}
  # Leaks are not looked for: the system's libraries (fontconfig, Qt WebEngine) leave
  # theirs at exit. The one report of Qt WebEngine's own is suppressed in the tests
  # and the studio themselves (platform/sanitize/kswebenginedelete.cpp). The browser's
  # helper processes are not instrumented and take nothing from these settings.
  export ASAN_OPTIONS="detect_leaks=0:halt_on_error=1"
  export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
else
  "$top/scripts/build.sh"
  build=${KS_BUILD_DIR:-$top/build}
fi
rm -rf "$build/testhome"
cd "$build"
ctest --output-on-failure -j "${KS_JOBS:-$(nproc)}" "$@"
