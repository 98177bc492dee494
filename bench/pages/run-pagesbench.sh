#!/bin/sh
# Runs pagesbench.html in headless Chromium for the tree and the menu at 10,000 and
# 100,000 items (or the item counts given as arguments), flat and nested, a lined
# tree scrolled through with every folder open (of 100 folders, and of 300), and a
# PRO menu with one item in five a separator with a text and one sized by its
# content, with the runtime files of this checkout's sources (SOURCE= another
# checkout), and prints each page's figures: the least of RUNS loads (5 by default, 3
# at 100,000 items). PAGES= names the pages' queries to run instead, "&items=N" added
# to each ("kind=tree&shape=nested&lined=1&scroll=1", say).
#   bench/pages/run-pagesbench.sh [items...]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
source=${SOURCE:-$(cd "$here/../.." && pwd)}
browser=${CHROMIUM:-$(command -v chromium || command -v chromium-browser)}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
# kestrovasdk.js as the build puts it together: the parts in the order the build lists.
for part in $(sed -n '/set(KS_SDK_PARTS/,/CACHE/{s/^ *\(sdk\/[a-z]*\.js\).*/\1/p;}' "$source/runtime/CMakeLists.txt"); do
  cat "$source/runtime/$part"
done > "$dir/kestrovasdk.js"
cp "$source/data/System/Tree/kestrovatreestd.js" "$source/data/System/TreePro/kestrovatreepro.js" \
   "$source/data/System/Menu/kestrovamenustd.js" "$source/data/System/MenuPro/kestrovamenupro.js" \
   "$here/pagesbench.html" "$dir/"
mkdir "$dir/img"
cp "$source/data/Images/Tree/"*.gif "$source/data/System/1x1.gif" "$dir/img/"
[ $# -gt 0 ] || set -- 10000 100000
for items in "$@"; do
  runs=${RUNS:-$([ "$items" -ge 100000 ] && echo 3 || echo 5)}
  if [ -n "${PAGES:-}" ]; then
    # shellcheck disable=SC2086
    node "$here/pagesbench.mjs" "$browser" "$dir" "$runs" $(printf "%s&items=$items\n" $PAGES)
    continue
  fi
  node "$here/pagesbench.mjs" "$browser" "$dir" "$runs" \
    "kind=tree&items=$items&shape=flat" "kind=tree&items=$items&shape=nested" \
    "kind=menu&items=$items&shape=flat" "kind=menu&items=$items&shape=nested" \
    "kind=tree&items=$items&shape=nested&lined=1&scroll=1" \
    "kind=tree&items=$items&shape=nested&folders=300&lined=1&scroll=1" \
    "kind=menu&edition=pro&items=$items&shape=flat&sep=$((items / 5))" \
    "kind=menu&edition=pro&items=$items&shape=flat&autosize=1"
done
