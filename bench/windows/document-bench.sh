#!/usr/bin/env bash
# The document form's open and save of a large file under Wine (DocumentBench), then in the same run
# what the same file costs elsewhere: the native engine's open (OpenBench of a native Release build,
# when there is one) and vim -u NONE -es opening it (medians of three, the page cache warm).
#   usage: bench/windows/document-bench.sh [windows build folder=build/windows] [megabytes=100]
#          [native build folder=build/bench-native]
set -euo pipefail
build=$(cd "${1:-build/windows}" && pwd)
megabytes=${2:-100}
native=${3:-build/bench-native}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
file="$work/large.txt"

zfile=Z:${file//\//\\}
bash "$(dirname "$0")/wine-run.sh" "$build" DocumentBench.exe "$megabytes" "$zfile"

if [ -x "$native/bench/OpenBench" ]; then
  "$native/bench/OpenBench" "$file" 5
else
  echo "(no $native/bench/OpenBench: build the native OpenBench for the native engine's figure)"
fi

# vim: wall and processor time (user and system) of each of three opens, their medians.
walls=() cpus=()
for _ in 1 2 3; do
  /usr/bin/time -f '%e %U %S' -o "$work/time.txt" vim -u NONE -i NONE -es -c 'q!' "$file" >/dev/null 2>&1
  read -r wall cpu < <(awk '{ print $1, $2 + $3 }' "$work/time.txt")
  walls+=("$wall") cpus+=("$cpu")
done
median() { printf '%s\n' "$@" | sort -g | sed -n 2p; }
echo "vim -u NONE -es, the same file opened: wall $(median "${walls[@]}") s  cpu $(median "${cpus[@]}") s (median of 3)"
