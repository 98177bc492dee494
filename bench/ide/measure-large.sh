#!/usr/bin/env bash
# Large projects in the studio's main window, one process of projectopen_bench a run:
#   - a grid whose data is one value of 8, 32, 128 and 250 MiB (rows of about 64
#     bytes; the last just below the bound of a project file);
#   - a grid of 100,000 data rows and a tree of 1,000,000 items, made as
#     measure-projects.sh makes its projects;
#   - a file past the bound of a project file, which must be refused at once;
#   - six action texts of 4 MiB given one after another to a tree node through the
#     inspector, in a new tree and in one of 100,000 items: the time until the edit
#     returned and until the preview settled.
# For each project: the size of the file, the milliseconds until the studio had
# opened it ("opened", its own work) and until the preview settled, the peak and
# the present resident memory, and the peak above a new project's per byte of file.
#
#     bench/ide/measure-large.sh [BUILD] [RUNS]
#
# BUILD is a build folder (default: the build/ of this tree), RUNS the runs of each
# row (default 1; the median is printed). KS_LARGE narrows the run to some of
# "values rows tree refuse edit", e.g. KS_LARGE="values refuse". Times depend on
# what else the machine runs; the memory does not.
# Build the bench first: cmake --build BUILD --target projectopen_bench
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$top/build}" && pwd)
runs=${2:-1}
parts=${KS_LARGE:-values rows tree refuse edit}
. "$top/bench/ide/projectopen-runs.sh"

# Makes a project with "projectopen_bench MODE CODE N NAME"; prints its file.
make_project() {
  local file
  file=$("$bench" "$1" "$2" "$3" "$work/$2-$3" 2>"$work/err.txt" | tail -n 1) || true
  [ -f "$file" ] || { echo "projectopen_bench $*: failed" >&2; cat "$work/err.txt" >&2; return 1; }
  echo "$file"
}

# One row: LABEL, the file opened as CODE with ITEMS.
row() {
  local label=$1 code=$2 items=$3 file=$4 base_hwm=$5 result ms hwm rss opened
  result=$(measure open "$code" "$items" "$file") || return 1
  read -r ms hwm rss opened <<<"$result"
  awk -v l="$label" -v s="$(stat -c %s "$file")" -v o="$opened" -v ms="$ms" -v h="$hwm" -v r="$rss" -v b="$base_hwm" \
    'BEGIN { printf "%-18s %9.1f %10d %10d %9.0f %9.0f %12.1f\n", l, s / 1048576, o, ms, h / 1024, r / 1024,
             (h - b) * 1024 / s }'
}

started=$(date +%s)
echo "load: $(uptime)"
case " $parts " in *" values "* | *" rows "* | *" tree "*)
  printf '%-18s %9s %10s %10s %9s %9s %12s\n' project "file MiB" "opened ms" "settled ms" "HWM MiB" "RSS MiB" \
    "bytes/byte"
esac
declare -A base
for code in Grid Tree; do
  case "$code:$parts" in Grid:*values* | Grid:*rows* | Tree:*tree*) ;; *) continue ;; esac
  result=$(measure new "$code") || exit 1
  read -r ms hwm rss opened <<<"$result"
  base[$code]=$hwm
  awk -v c="$code" -v ms="$ms" -v h="$hwm" -v r="$rss" \
    'BEGIN { printf "%-18s %9s %10s %10d %9.0f %9.0f %12s\n", "new " c, "-", "-", ms, h / 1024, r / 1024, "-" }'
done
case " $parts " in *" values "*)
  for mib in 8 32 128 250; do
    file=$(make_project value Grid "$mib") || exit 1
    row "grid value $mib MiB" Grid "$mib" "$file" "${base[Grid]}" || exit 1
    rm -f "$file"
  done
esac
case " $parts " in *" rows "*)
  file=$(make_project make Grid 100000) || exit 1
  row "grid 100000 rows" Grid 100000 "$file" "${base[Grid]}" || exit 1
  rm -f "$file"
esac
case " $parts " in *" tree "*)
  file=$(make_project make Tree 1000000) || exit 1
  row "tree 1000000 items" Tree 1000000 "$file" "${base[Tree]}" || exit 1
  rm -f "$file"
esac
case " $parts " in *" refuse "*)
  # A file four times the bound, a hole but for its start: it takes no disk.
  file=$work/past-the-bound.ksg
  printf '<?xml version="1.0"?><Project xmlns="Kestrova" Type="Grid"><Data>' >"$file"
  truncate -s 1G "$file"
  result=$(measure refuse Grid "$file") || exit 1
  read -r ms hwm rss <<<"$result"
  printf 'a file of 1024 MiB refused in %d ms, HWM %.0f MiB\n' "$ms" "$(awk -v h="$hwm" 'BEGIN { print h / 1024 }')"
esac
case " $parts " in *" edit "*)
  # On a new tree, then on a tree of 100,000 items: what an edit costs beside the rest.
  tree=$(make_project make Tree 100000) || exit 1
  for on in new 100000; do
    printf '%-18s %12s %12s %9s %9s\n' "edit, $on tree" "returned ms" "settled ms" "HWM MiB" "RSS MiB"
    file=
    [ "$on" = new ] || file=$tree
    timeout 1800 "$bench" edit Tree 4 $file 2>"$work/err.txt" | while read -r _ k returned settled hwm rss; do
      awk -v k="$k" -v a="$returned" -v s="$settled" -v h="$hwm" -v r="$rss" \
        'BEGIN { printf "%-18s %12d %12d %9.0f %9.0f\n", "4 MiB value " k, a, s, h / 1024, r / 1024 }'
    done
    [ "${PIPESTATUS[0]}" = 0 ] || { echo "projectopen_bench edit Tree 4 $file: failed" >&2; cat "$work/err.txt" >&2; exit 1; }
  done
  rm -f "$tree"
esac
echo "($runs runs a row, median; $(($(date +%s) - started)) s in all; build $build)"
