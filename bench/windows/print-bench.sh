#!/usr/bin/env bash
# The print preview's first and last page, the page count and a print of page 1 (PrintBench) on a
# large file, beside the same program built on an older tree (the reference: what the preview cost
# before pages were laid out on demand), measured in the same run on the first megabytes of the file
# and scaled to the whole by the file's size, since the older code takes minutes for each 10 MB.
#   usage: bench/windows/print-bench.sh <file> <reference PrintBench.exe> [reference megabytes="1 4"]
#          [build/windows]
# Runs under the X display in DISPLAY when one is set, else in a fresh Xvfb.
set -euo pipefail
file=$(realpath "$1") reference=$(realpath "$2") sizes=${3:-1 4} build=${4:-build/windows}
here=$(cd "$(dirname "$0")" && pwd)
build=$(realpath "$build")
folder=$(mktemp -d /tmp/print-bench.XXXXXX)
trap 'rm -rf "$folder"' EXIT
cp "$build/app/printing/tests/PrinterSetup.exe" "$build/app/printing/tests/VeskTest.ppd" "$folder/"
cp "$reference" "$folder/PrintBench-reference.exe"
cp "$build/bench/windows/PrintBench.exe" "$folder/"
zpath() { echo "Z:${1//\//\\}"; }
megabytes=$(( $(stat -c %s "$file") / 1000000 ))
run() { if [ -n "${DISPLAY:-}" ]; then "$@"; else xvfb-run -a -s "-screen 0 1280x1024x24" "$@"; fi; }
run bash -c '
  export WINEPREFIX="$0/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe,winemenubuilder.exe=d"
  /usr/lib/wine/wineserver -p
  /usr/lib/wine/wine64 wineboot -i >/dev/null 2>&1
  for p in PrinterSetup.exe PrintBench.exe PrintBench-reference.exe; do
    /usr/lib/wine/wine64 reg add "HKCU\\Software\\Wine\\AppDefaults\\$p\\X11 Driver" /v Managed /d N /f >/dev/null 2>&1
  done
  /usr/lib/wine/wine64 "$1/PrinterSetup.exe" >/dev/null
  echo "== this tree, the whole file ($4 MB); load: $(uptime | sed "s/.*load/load/")"
  /usr/lib/wine/wine64 "$1/PrintBench.exe" "$2" 0 "$3"
  for mb in $5; do
    echo "== reference, the first $mb MB (x $(( $4 / mb )) for the whole file); load: $(uptime | sed "s/.*load/load/")"
    /usr/lib/wine/wine64 "$1/PrintBench-reference.exe" "$2" "$mb" "$3"
  done
  /usr/lib/wine/wineserver -k' "$build" "$folder" "$(zpath "$file")" "$(zpath "$folder")" "$megabytes" "$sizes"
