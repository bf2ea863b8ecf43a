#!/usr/bin/env bash
# Find in files of one word (FindInFilesBench) and the floor of listing and reading the same tree
# (FindInFilesFloor) on several numbers of threads, beside grep -rn in the same run: whether more
# threads opening and reading files at once shorten a search under Wine, whose server answers every
# open, handle-to-descriptor and close in turn. The tree is find-in-files-bench.sh's, the page cache
# warm. Each run goes through the thread counts once (Vesk with that many workers at most, each with
# its reader; the floor with that many threads), then grep; the medians of the runs are the figures.
# With a processor list, everything (Wine's server, the program, grep) runs on those processors only.
#   usage: bench/windows/find-in-files-threads.sh [windows build folder=build/windows]
#          [thread counts="1 2 4 8"] [processor list for taskset=all] [runs=3] [word=zephyr] [files=5000]
set -euo pipefail
build=$(cd "${1:-build/windows}" && pwd)
counts=${2:-1 2 4 8}
cpus=${3:-}
runs=${4:-3}
word=${5:-zephyr}
files=${6:-5000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
tree="$work/tree"
bash "$(dirname "$0")/find-in-files-tree.sh" "$tree" "$files" 40
ztree=Z:${tree//\//\\}
pin=()
[ -z "$cpus" ] || pin=(taskset -c "$cpus")
grep -rn --include='*.txt' the "$tree" > /dev/null # the page cache warm
echo "tree: $files files, $(du -sm "$tree" | cut -f1) MB; word \"$word\"; processors: ${cpus:-all of $(nproc)}"

TIMEFORMAT=%R
median() { printf '%s\n' "$@" | sort -g | awk '{ a[NR] = $1 } END { print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2 }'; }
declare -A vesk floor
grep=()
for run in $(seq "$runs"); do
  line="run $run (load $(cut -d' ' -f1 /proc/loadavg)):"
  for t in $counts; do
    out=$("${pin[@]}" bash "$(dirname "$0")/wine-run.sh" "$build" FindInFilesBench.exe "$ztree" "$word" '*.txt' "$t" | tr -d '\r')
    v=$(sed -n 's/^Vesk find in files.*: \([0-9.]*\) s$/\1/p' <<< "$out")
    [ -n "$v" ] || { echo "$out"; exit 1; }
    floorOut=$("${pin[@]}" bash "$(dirname "$0")/wine-run.sh" "$build" FindInFilesFloor.exe "$ztree" .txt "$t" | tr -d '\r')
    f=$(sed -n 's/^floor listing + reading on .*: \([0-9.]*\) s$/\1/p' <<< "$floorOut")
    [ -n "$f" ] || { echo "$floorOut"; exit 1; }
    vesk[$t]+=" $v" floor[$t]+=" $f"
    line+=" $t: Vesk $v s ($(sed -n 's/^workers: \([0-9]*\).*/\1/p' <<< "$out") workers), floor $f s;"
  done
  g=$( { time "${pin[@]}" grep -rn --include='*.txt' "$word" "$tree" > /dev/null; } 2>&1 )
  grep+=("$g")
  echo "$line grep -rn $g s"
done
gm=$(median "${grep[@]}")
for t in $counts; do
  # shellcheck disable=SC2086
  vm=$(median ${vesk[$t]}) fm=$(median ${floor[$t]})
  echo "  medians of $runs runs, $t threads: Vesk $vm s (ratio to grep $(awk -v v="$vm" -v g="$gm" 'BEGIN { printf "%.2f", v / g }')), floor $fm s"
done
echo "  grep -rn: $gm s (load $(cut -d' ' -f1-3 /proc/loadavg) at the end)"
