#!/usr/bin/env bash
# Find in files of a frequent word over 5,000 text files (200 MB) under Wine (FindInFilesBench: until the
# results are in the document), then in the same run grep -rn of the same word over the same tree
# (best of three, output to a file, the page cache warm).
#   usage: bench/windows/find-in-files-bench.sh [windows build folder=build/windows] [files=5000] [kilobytes per file=40]
set -euo pipefail
build=$(cd "${1:-build/windows}" && pwd)
files=${2:-5000}
kb=${3:-40}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
tree="$work/tree"
mkdir -p "$tree"
# 50 folders of files; every line holds the word once.
awk -v files="$files" -v kb="$kb" -v tree="$tree" 'BEGIN {
  line = "lorem ipsum the quick brown fox jumps over a lazy dog 0123456789 dolor sit amet";
  n = int(kb * 1024 / (length(line) + 2));
  for (f = 0; f < files; f++) {
    dir = tree "/d" (f % 50);
    if (f < 50) system("mkdir -p " dir);
    name = dir "/f" f ".txt";
    for (i = 0; i < n; i++) printf "%s\r\n", line > name;
    close(name);
  }
}'
echo "tree: $files files, $(du -sm "$tree" | cut -f1) MB"
ztree=Z:${tree//\//\\}
bash "$(dirname "$0")/wine-run.sh" "$build" FindInFilesBench.exe "$ztree" the '*.txt'

TIMEFORMAT=%R
best=
for _ in 1 2 3; do
  t=$( { time grep -rn --include='*.txt' the "$tree" > "$work/grep.out"; } 2>&1 )
  best=$(awk -v t="$t" -v b="${best:-$t}" 'BEGIN { print (t < b) ? t : b }')
done
echo "grep -rn, the same word over the same tree to a file: $best s wall (best of 3), $(wc -l < "$work/grep.out") lines"
