#!/usr/bin/env bash
# Replace all of a frequent word through a large text under Wine (ReplaceAllBench.exe: by line, from
# the original, in a copy, each with its undo, redo and the first key after it), then in the same run
# sed s///g and vim -u NONE -es on the same file: sed with its output to /dev/null, vim opening it alone
# and opening it with :%s (medians of the rounds, the page cache warm, the load average before each).
#   usage: bench/windows/replace-bench.sh [windows build folder=build/windows] [megabytes=100] [rounds=5] [parts=lock]
set -euo pipefail
build=$(cd "${1:-build/windows}" && pwd)
megabytes=${2:-100}
rounds=${3:-5}
parts=${4:-lock}
# sed and vim run on the file the program generates: it must keep it (k), or they would time an error.
case $parts in *k*) ;; *) parts="${parts}k" ;; esac
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
file="$work/vesk-replace-bench.txt"

zwork=Z:${work//\//\\}
load() { cut -d' ' -f1 /proc/loadavg; }
echo "load average $(load) before ReplaceAllBench.exe"
bash "$(dirname "$0")/wine-run.sh" "$build" ReplaceAllBench.exe "$zwork" "$megabytes" "$rounds" "$parts"

TIMEFORMAT=%R
median() { # <command...>: the median wall time of the rounds
  local t times=()
  for _ in $(seq "$rounds"); do
    t=$( { time "$@" >/dev/null 2>&1; } 2>&1 )
    times+=("$t")
  done
  printf '%s\n' "${times[@]}" | sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
[ -s "$file" ] || { echo "ReplaceAllBench.exe left no $file: nothing to run sed and vim on" >&2; exit 1; }
echo "load average $(load) before sed"
sed=$(median sed 's/buffer/memory/g' "$file")
echo "sed s///g on the same file, its output to /dev/null: $sed s (wall, median of $rounds)"
echo "load average $(load) before vim"
open=$(median vim -u NONE -i NONE -es -c 'q!' "$file")
replace=$(median vim -u NONE -i NONE -es -c '%s/buffer/memory/g' -c 'q!' "$file")
echo "vim -u NONE -es, the same file: open and :%s $replace s, open alone $open s," \
     "so :%s $(awk -v r="$replace" -v o="$open" 'BEGIN { printf "%.2f", r - o }') s (wall, median of $rounds)"
