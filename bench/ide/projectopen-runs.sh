# What the scripts that run projectopen_bench share; sourced after "set -euo pipefail"
# with top (this tree), build (a build folder) and runs (runs a row) set. Gives bench
# (the program), work (a folder removed at the end), median and measure.
bench=$build/testbin/projectopen_bench.program/projectopen_bench
if [ ! -x "$bench" ]; then
  echo "No $bench: build it with cmake --build $build --target projectopen_bench" >&2
  exit 1
fi
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
export QTWEBENGINE_DISABLE_SANDBOX=1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The median of the numbers on standard input.
median() {
  sort -n | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

# Runs "projectopen_bench ARGS" RUNS times; prints the median of each field of its
# last line from the third on ("MS HWM RSS ...").
measure() {
  local out=$work/runs.txt fields f
  : >"$out"
  for ((r = 0; r < runs; r++)); do
    if ! timeout 1800 "$bench" "$@" 2>"$work/err.txt" | tail -n 1 >>"$out" || [ ! -s "$out" ]; then
      echo "projectopen_bench $*: failed" >&2
      cat "$work/err.txt" >&2
      return 1
    fi
  done
  fields=$(head -n 1 "$out" | wc -w)
  for ((f = 3; f <= fields; f++)); do printf '%s ' "$(cut -d' ' -f$f "$out" | median)"; done
  echo
}
