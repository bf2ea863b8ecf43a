#!/usr/bin/env bash
# The tree that the find-in-files benchmarks search: files of CR+LF lines in 50 folders; every line
# holds "the" once, the middle line of every hundredth file "zephyr".
#   usage: bench/windows/find-in-files-tree.sh <folder to make> [files=5000] [kilobytes per file=40]
set -euo pipefail
tree=$1
files=${2:-5000}
kb=${3:-40}
mkdir -p "$tree"
awk -v files="$files" -v kb="$kb" -v tree="$tree" 'BEGIN {
  line = "lorem ipsum the quick brown fox jumps over a lazy dog 0123456789 dolor sit amet";
  rare = "lorem ipsum the quick brown fox jumps over a zephyr 0123456789 dolor sit amet";
  n = int(kb * 1024 / (length(line) + 2));
  for (f = 0; f < files; f++) {
    dir = tree "/d" (f % 50);
    if (f < 50) system("mkdir -p " dir);
    name = dir "/f" f ".txt";
    for (i = 0; i < n; i++) printf "%s\r\n", (f % 100 == 0 && i == int(n / 2)) ? rare : line > name;
    close(name);
  }
}'
