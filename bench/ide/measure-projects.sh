#!/usr/bin/env bash
# Open time and resident memory of the studio for every component: for each one a
# new project (the baseline), then projects of 1,000 and 10,000 items, each made
# from a new project saved by the component's designer with its item element
# copied. Every run is a fresh process of projectopen_bench (the studio's main
# window: open, then wait until the preview page has settled); the table gives
# the median of the runs and the resident memory per 1,000 items above the
# baseline.
#
#     bench/ide/measure-projects.sh [BUILD] [RUNS]
#
# BUILD is a build folder (default: the build/ of this tree), RUNS the runs of each
# row (default 3). KS_COMPONENTS and KS_SIZES narrow the run, e.g.
# KS_COMPONENTS="Tree Menu" KS_SIZES="1000". Runs offscreen unless QT_QPA_PLATFORM
# says otherwise; on an X server, as on a desktop, the studio takes about 115 MiB
# more from the start (the items cost the same):
#
#     QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1400x950x24" bench/ide/measure-projects.sh
#
# Times depend on what else the machine runs; the memory does not.
# Build the bench first: cmake --build BUILD --target projectopen_bench
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$top/build}" && pwd)
runs=${2:-3}
components=${KS_COMPONENTS:-Grid Table Menu XPBar Tree Tab Calendar}
sizes=${KS_SIZES:-1000 10000}
. "$top/bench/ide/projectopen-runs.sh"

started=$(date +%s)
printf '%-9s %7s %9s %10s %10s %14s %14s\n' component items "open ms" "HWM MiB" "RSS MiB" "HWM/1000 MiB" "RSS/1000 MiB"
for c in $components; do
  result=$(measure new "$c") || exit 1
  read -r ms hwm rss _ <<<"$result"
  base_hwm=$hwm base_rss=$rss
  awk -v c="$c" -v ms="$ms" -v h="$hwm" -v r="$rss" \
    'BEGIN { printf "%-9s %7s %9d %10.0f %10.0f %14s %14s\n", c, "new", ms, h / 1024, r / 1024, "-", "-" }'
  for n in $sizes; do
    file=$("$bench" make "$c" "$n" "$work/$c-$n" 2>"$work/err.txt" | tail -n 1) || true
    [ -f "$file" ] || { echo "projectopen_bench make $c $n: failed" >&2; cat "$work/err.txt" >&2; exit 1; }
    result=$(measure open "$c" "$n" "$file") || exit 1
    read -r ms hwm rss _ <<<"$result"
    awk -v c="$c" -v n="$n" -v ms="$ms" -v h="$hwm" -v r="$rss" -v bh="$base_hwm" -v br="$base_rss" \
      'BEGIN { printf "%-9s %7d %9d %10.0f %10.0f %14.1f %14.1f\n", c, n, ms, h / 1024, r / 1024,
               (h - bh) / 1024 / (n / 1000), (r - br) / 1024 / (n / 1000) }'
  done
done
echo "($runs runs a row, median; $(($(date +%s) - started)) s in all; build $build)"
