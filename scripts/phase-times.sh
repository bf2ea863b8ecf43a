#!/usr/bin/env bash
# Prints the times of the last test run: the wall time of each phase (written by scripts/test.sh to
# <build-folder>/phase-times.txt) and, for each tree, the slowest test programs and the sum of all
# test programs' times from ctest's log, so that a change that costs minutes shows at once.
#   usage: scripts/phase-times.sh [build-folder] [programs=10]   (default: $VESK_BUILD_DIR or build)
set -uo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
B=${1:-${VESK_BUILD_DIR:-build}}
case "$B" in /*) ;; *) B="$root/$B" ;; esac
count=${2:-10}

times="$B/phase-times.txt"
if [ -s "$times" ]; then
  echo "wall time by phase ($times):"
  cat "$times"
else
  echo "no phase times in $times: scripts/test.sh writes them"
fi

# ctest's log has one line per finished program: "  3/48 Test  #1: Name ......   Passed    5.58 sec".
for tree in native native-asan windows; do
  log="$B/$tree/ctest.log"
  [ -f "$log" ] || continue
  echo
  awk -v tree="$tree" -v count="$count" '
    /^ *[0-9]+\/[0-9]+ +Test +#[0-9]+: / {
      name = $0; sub(/^.*#[0-9]+: /, "", name); sub(/ .*$/, "", name)
      secs = $0; sub(/ sec.*$/, "", secs); sub(/^.* /, "", secs)
      status = $0; sub(/^[^.]*\.+ */, "", status); sub(/ +[0-9.]+ sec.*$/, "", status)
      n++; total += secs; line[n] = sprintf("%9.1f s  %-32s %s", secs, name, status)
      key[n] = secs + 0
    }
    END {
      if (n == 0) { printf "%s tests: no program finished\n", tree; exit }
      printf "%s tests: %d programs, %.0f s in all (the sum of their times, not the wall time); the slowest:\n", tree, n, total
      for (k = 1; k <= count && k <= n; k++) {
        best = 0
        for (i = 1; i <= n; i++) if (!(i in shown) && (best == 0 || key[i] > key[best])) best = i
        shown[best] = 1; print line[best]
      }
    }' "$log"
done
