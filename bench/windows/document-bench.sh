#!/usr/bin/env bash
# The document form's open and save of a large file under Wine (DocumentBench), then in the same run
# what the same file costs elsewhere: the engine's open under Wine and natively (OpenBench of the
# Windows build and of a native optimized build, when there is one), the form's open against the
# native engine's, and Vesk.exe against vim -u NONE -es opening it, run alternately (medians of the
# rounds, the page cache warm).
#   usage: bench/windows/document-bench.sh [windows build folder=build/windows] [megabytes=100]
#          [native build folder=build/bench-native] [rounds=3]
set -euo pipefail
build=$(cd "${1:-build/windows}" && pwd)
megabytes=${2:-100}
native=${3:-build/bench-native}
rounds=${4:-3}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
file="$work/large.txt"

zfile=Z:${file//\//\\}
bash "$(dirname "$0")/wine-run.sh" "$build" DocumentBench.exe "$megabytes" "$zfile" "$rounds" | tee "$work/document.txt"

# The program itself against vim, alternately in the same run: Vesk.exe started with the file to the
# first paint of its text, less its start with an empty document (one run each time), then vim -u NONE
# -es opening the file; the load average at each start.
median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }
vesks=() walls=() cpus=() vesk_mbs=() vim_mbs=()
for ((r = 1; r <= rounds; r++)); do
  if [ -f "$build/bench/windows/ProgramOpenBench.exe" ]; then
    echo "round $r, load average $(cut -d' ' -f1 /proc/loadavg):"
    bash "$(dirname "$0")/wine-run.sh" "$build" ProgramOpenBench.exe "$zfile" 1 | tee "$work/program-$r.txt" ||
      echo "(ProgramOpenBench failed)"
    vesk=$(tr -d '\r' < "$work/program-$r.txt" | sed -n 's/^Vesk.exe open to first paint (median): \([0-9.]*\) s$/\1/p')
    [ -n "$vesk" ] && vesks+=("$vesk")
    mb=$(tr -d '\r' < "$work/program-$r.txt" | sed -n 's/^Vesk.exe memory taken by the open (median): \([0-9.]*\) MB$/\1/p')
    [ -n "$mb" ] && vesk_mbs+=("$mb")
  fi
  /usr/bin/time -f '%e %U %S %M' -o "$work/time.txt" vim -u NONE -i NONE -es -c 'q!' "$file" >/dev/null 2>&1
  read -r wall cpu kb < <(awk '{ print $1, $2 + $3, $4 }' "$work/time.txt")
  echo "vim -u NONE -es, the same file opened: wall $wall s  cpu $cpu s  peak memory $((kb / 1024)) MB"
  walls+=("$wall") cpus+=("$cpu") vim_mbs+=("$((kb / 1024))")
done
vim_wall=$(median "${walls[@]}")
echo "vim -u NONE -es, the same file opened: wall $vim_wall s  cpu $(median "${cpus[@]}") s (median of $rounds)"
if [ ${#vesks[@]} -gt 0 ]; then
  vesk=$(median "${vesks[@]}")
  echo "Vesk.exe open to first paint (median): $vesk s" > "$work/program.txt"
  awk -v v="$vesk" -v m="$vim_wall" -v n="${#vesks[@]}" \
    'BEGIN { printf "Vesk.exe open to first paint against vim, alternately: %.3f s / %.3f s = %.2fx (goal <= 1.0; medians of %d)\n", v, m, v / m, n }'
fi
# Fresh pages are much of an open's time on a virtual machine, and their count does not swing with the
# load: the memory Vesk.exe's open took (its peak working set less an empty document's) beside vim's
# whole peak.
if [ ${#vesk_mbs[@]} -gt 0 ]; then
  awk -v v="$(median "${vesk_mbs[@]}")" -v m="$(median "${vim_mbs[@]}")" \
    'BEGIN { printf "memory taken by the open: Vesk.exe %.1f MB, vim %.1f MB (its whole peak) = %.2fx (medians)\n", v, m, v / m }'
fi

# The engine's open of the same file under Wine: the loader's floor there, fresh memory of the text's size.
if [ -f "$build/bench/windows/OpenBench.exe" ]; then
  bash "$(dirname "$0")/wine-run.sh" "$build" OpenBench.exe "$zfile" 5
fi
if [ -x "$native/bench/OpenBench" ]; then
  "$native/bench/OpenBench" "$file" 5 | tee "$work/native.txt"
  engine=$(sed -n 's/^native engine, open to a ready store: wall \([0-9.]*\) s.*/\1/p' "$work/native.txt")
  ratio() { # what, the file its figure is in, the line's start
    local figure
    figure=$(tr -d '\r' < "$2" 2>/dev/null | sed -n "s/^$3 (median): \\([0-9.]*\\) s\$/\\1/p")
    [ -n "$figure" ] && [ -n "$engine" ] &&
      awk -v w="$1" -v f="$figure" -v e="$engine" \
        'BEGIN { printf "%s under Wine against the native engine: %.3f s / %.3f s = %.2fx (goal <= 1.5)\n", w, f, e, f / e }'
    return 0
  }
  ratio "the document form" "$work/document.txt" "form open to first paint"
  ratio "Vesk.exe" "$work/program.txt" "Vesk.exe open to first paint"
else
  echo "(no $native/bench/OpenBench: build the native OpenBench for the native engine's figure)"
fi

echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
