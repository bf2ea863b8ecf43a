#!/usr/bin/env bash
# Find in files over 5,000 text files (200 MB) under Wine (FindInFilesBench: until the results are in
# the document) beside grep -rn of the same word over the same tree to a file, the page cache warm: a
# frequent word (on every line) and a rare one (on one line of every hundredth file). The machine may be
# shared, so the two run alternately, several times, each run with the load average at its start; the
# medians are the figures. Each run also times the floor under the search (FindInFilesFloor): the same
# tree listed and read with the same calls and nothing else, on the search's number of workers.
#   usage: bench/windows/find-in-files-bench.sh [windows build folder=build/windows] [files=5000]
#          [kilobytes per file=40] [runs=5]
set -euo pipefail
build=$(cd "${1:-build/windows}" && pwd)
files=${2:-5000}
kb=${3:-40}
runs=${4:-5}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
tree="$work/tree"
bash "$(dirname "$0")/find-in-files-tree.sh" "$tree" "$files" "$kb"
echo "tree: $files files, $(du -sm "$tree" | cut -f1) MB"
ztree=Z:${tree//\//\\}
grep -rn --include='*.txt' the "$tree" > /dev/null # the page cache warm for both

TIMEFORMAT=%R
median() { printf '%s\n' "$@" | sort -g | awk '{ a[NR] = $1 } END { print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2 }'; }
for word in the zephyr; do
  vesk=() grep=() floor=() processor=()
  echo "word \"$word\":"
  for run in $(seq "$runs"); do
    load=$(cut -d' ' -f1 /proc/loadavg)
    out=$(bash "$(dirname "$0")/wine-run.sh" "$build" FindInFilesBench.exe "$ztree" "$word" '*.txt' | tr -d '\r')
    v=$(sed -n 's/^Vesk find in files.*: \([0-9.]*\) s$/\1/p' <<< "$out")
    [ -n "$v" ] || { echo "$out"; exit 1; }
    c=$(sed -n 's/^processor time of the program meanwhile: \([0-9.]*\) s$/\1/p' <<< "$out")
    g=$( { time grep -rn --include='*.txt' "$word" "$tree" > "$work/grep.out"; } 2>&1 )
    floorOut=$(bash "$(dirname "$0")/wine-run.sh" "$build" FindInFilesFloor.exe "$ztree" .txt | tr -d '\r')
    f=$(sed -n 's/^floor listing + reading on .*: \([0-9.]*\) s$/\1/p' <<< "$floorOut")
    [ -n "$f" ] || { echo "$floorOut"; exit 1; }
    vesk+=("$v") grep+=("$g") floor+=("$f") processor+=("$c")
    echo "  run $run (load $load): Vesk $v s (processor $c s), grep -rn $g s, floor $f s"
  done
  echo "  $(sed -n 's/^Vesk find in files (\(.*\)): .*/\1/p' <<< "$out"); grep -rn: $(wc -l < "$work/grep.out") lines"
  echo "  $(sed -n 's/^floor: //p' <<< "$floorOut")"
  echo "  medians of $runs runs: Vesk $(median "${vesk[@]}") s, grep -rn $(median "${grep[@]}") s," \
       "ratio $(awk -v v="$(median "${vesk[@]}")" -v g="$(median "${grep[@]}")" 'BEGIN { printf "%.2f", v / g }')," \
       "floor $(median "${floor[@]}") s, Vesk's processor time $(median "${processor[@]}") s (load $(cut -d' ' -f1-3 /proc/loadavg) at the end)"
done
