#!/usr/bin/env bash
# Replace all of a frequent word through a large text under Wine (ReplaceAllBench.exe: by line, from
# the original, in a copy), then in the same run vim -u NONE -es on the same file: opening it alone and
# opening it with :%s (best of three each, the page cache warm).
#   usage: bench/windows/replace-bench.sh [windows build folder=build/windows] [megabytes=100] [rounds=3]
set -euo pipefail
build=$(cd "${1:-build/windows}" && pwd)
megabytes=${2:-100}
rounds=${3:-3}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
file="$work/vesk-replace-bench.txt"

zwork=Z:${work//\//\\}
bash "$(dirname "$0")/wine-run.sh" "$build" ReplaceAllBench.exe "$zwork" "$megabytes" "$rounds" lock

TIMEFORMAT=%R
best() { # <vim commands...>: the best wall time of three runs
  local b= t
  for _ in 1 2 3; do
    t=$( { time vim -u NONE -i NONE -es "$@" -c 'q!' "$file" >/dev/null 2>&1; } 2>&1 )
    b=$(awk -v t="$t" -v b="${b:-$t}" 'BEGIN { print (t < b) ? t : b }')
  done
  echo "$b"
}
open=$(best)
replace=$(best -c '%s/buffer/memory/g')
echo "vim -u NONE -es, the same file: open and :%s $replace s, open alone $open s," \
     "so :%s $(awk -v r="$replace" -v o="$open" 'BEGIN { printf "%.2f", r - o }') s (wall, best of 3)"
