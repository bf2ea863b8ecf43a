#!/usr/bin/env bash
# The calls to the Wine server that each step of DocumentBench's interactions makes (a typed key,
# Backspace, Enter, Ctrl+End, Page Down, a wheel notch): the steps run once under a server started
# with -d2 (which traces every request), and the requests between the marks of each step are
# counted, per step on average, most frequent first. Under Wine every one is a round trip to the
# server process, and on a loaded machine each may wait for the server to be scheduled: their number
# is the figure that the load does not change.
#   usage: bench/windows/step-server-calls.sh [windows build folder=build/windows] [megabytes=10] [top=12]
#          [text=keys: lines; line: one line]
set -euo pipefail
build=$(cd "${1:-build/windows}" && pwd)
megabytes=${2:-10}
top=${3:-12}
text=${4:-keys}
trace=$(mktemp)
trap 'rm -f "$trace"' EXIT
VESK_STEP_MARKS=1 bash "$(dirname "$0")/wine-traced-run.sh" "$build" "$trace" DocumentBench.exe "$text" "$megabytes" 1 >/dev/null 2>&1
# Requests are lines "tid: name( ... )"; replies carry " = ". Only the first run's steps count (the
# sampled run after it repeats the marks).
awk -v top="$top" 'BEGIN { kind = -1 }
  match($0, /name=L"vesk step [0-9]+ [0-9]+"/) {
    split(substr($0, RSTART, RLENGTH), w, /[ "]/); key = w[4] " " w[5]
    if (key in seen) { kind = -1; next }
    seen[key] = 1; kind = w[4]; steps[kind]++; next
  }
  /name=L"vesk step end"/ { kind = -1; next }
  kind >= 0 && /^[0-9a-f]+: [a-z_]+\(/ && !/\) = / {
    name = $2; sub(/\(.*/, "", name); calls[kind, name]++; total[kind]++
  }
  END {
    for (k = 0; k < 6; k++)
      if (steps[k]) printf "%d\t%s\t%.1f\t%d\n", k, "-", total[k] / steps[k], steps[k]
    for (key in calls) { split(key, p, SUBSEP); printf "%d\t%s\t%.1f\n", p[1], p[2], calls[key] / steps[p[1]] }
  }' "$trace" | sort -t "$(printf '\t')" -k1,1n -k3,3gr | awk -F '\t' -v top="$top" '
  BEGIN { split("a typed key (middle)|Backspace (middle)|Enter (middle)|Ctrl+End (from Ctrl+Home)|Page Down (from the middle)|a wheel notch (from the middle)", names, "|") }
  $2 == "-" { printf "%s: %s server calls per step (%d steps)\n", names[$1 + 1], $3, $4; shown = 0; next }
  shown++ < top { printf "  %6s  %s\n", $3, $2 }'
