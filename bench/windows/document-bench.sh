#!/usr/bin/env bash
# The document form's open and save of a large file under Wine (DocumentBench), then in the same run
# what a user would otherwise run on the same file: vim -u NONE -es opening it (best of three, the
# page cache warm).
#   usage: bench/windows/document-bench.sh [windows build folder=build/windows] [megabytes=100]
set -euo pipefail
build=$(cd "${1:-build/windows}" && pwd)
megabytes=${2:-100}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
file="$work/large.txt"

zfile=Z:${file//\//\\}
bash "$(dirname "$0")/wine-run.sh" "$build" DocumentBench.exe "$megabytes" "$zfile"

TIMEFORMAT=%R
best=
for _ in 1 2 3; do
  t=$( { time vim -u NONE -i NONE -es -c 'q!' "$file" >/dev/null 2>&1; } 2>&1 )
  best=$(awk -v t="$t" -v b="${best:-$t}" 'BEGIN { print (t < b) ? t : b }')
done
echo "vim -u NONE -es, the same file opened: $best s wall (best of 3)"
