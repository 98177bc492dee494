#!/bin/sh
# Runs gridbench.html and tablebench.html (or the pages PAGES names) in headless
# Chromium at 1,000, 10,000 and 100,000 rows (or the row counts given as arguments)
# with the runtime files of the build and prints each size's timings (ms, the median
# of seven runs) and the page's JavaScript heap; then (the page "pageturn") turns the
# pages of both as a person does, through the browser's input domain, and prints
# what each turn cost the renderer (pageturn.mjs).
#   bench/grid/run-gridbench.sh [rows...]       (after building; BUILD=build by default)
set -eu
here=$(cd "$(dirname "$0")" && pwd)
source=$(cd "$here/../.." && pwd)
build=${BUILD:-$source/build}
browser=${CHROMIUM:-$(command -v chromium || command -v chromium-browser)}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cp "$build/runtime/kestrovasdk.js" "$build/runtime/kestrovatype.js" \
   "$source/data/System/GridPro/kestrovagridpro.js" "$here/gridbench.html" "$here/benchkit.js" "$dir/"
cp "$source/data/System/TablePro/kestrovatablepro.js" "$here/tablebench.html" "$dir/"
[ $# -gt 0 ] || set -- 1000 10000 100000
for rows in "$@"; do
  for page in ${PAGES:-gridbench tablebench pageturn}; do
  if [ "$page" = pageturn ]; then
    node "$here/pageturn.mjs" "$browser" "$dir" "$rows"
    echo
    continue
  fi
  "$browser" --headless --no-sandbox --disable-gpu --enable-precise-memory-info --js-flags=--expose-gc \
    --dump-dom "file://$dir/$page.html?rows=$rows" 2>/dev/null \
    | sed -n '/<pre id="result">/,/<\/pre>/{s/<pre id="result">//;s/<\/pre>.*//;p;}' | sed -n '/^rows/,/heap/p'
  echo
  done
done
