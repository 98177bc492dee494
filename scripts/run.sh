#!/usr/bin/env bash
# Installs what is missing, builds, and starts the studio.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/install-deps.sh"
"$top/scripts/build.sh"
build=${KS_BUILD_DIR:-$top/build}
if [ -x "$build/bin/KSStudio" ]; then
  exec "$build/bin/KSStudio" "$@"
fi
echo "Built. The studio program (KSStudio) is not part of this build yet."
