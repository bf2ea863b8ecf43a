#!/usr/bin/env bash
# Runs one benchmark program of the Windows build under Wine in Xvfb, with the build's Wine prefix,
# under a Wine server started with -d2, which traces every request into the trace file; the
# program's own output goes to standard output. The server-call counting scripts beside it call it.
#   usage: bench/windows/wine-traced-run.sh <windows build folder> <trace file> <program under bench/windows> [arguments...]
set -euo pipefail
build=$1 trace=$2 program=$3
shift 3
xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
  export WINEPREFIX="$0/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe,winemenubuilder.exe=d"
  /usr/lib/wine/wineserver -p
  /usr/lib/wine/wine64 wineboot -i >/dev/null 2>&1
  /usr/lib/wine/wine64 reg add "HKCU\\Software\\Wine\\AppDefaults\\$2\\X11 Driver" /v Managed /d N /f >/dev/null 2>&1
  /usr/lib/wine/wineserver -k
  /usr/lib/wine/wineserver -w
  /usr/lib/wine/wineserver -f -d2 2>"$1" &
  sleep 1
  rc=0; /usr/lib/wine/wine64 "$0/bench/windows/$2" "${@:3}" || rc=$?
  /usr/lib/wine/wineserver -k; exit $rc' "$build" "$trace" "$program" "$@"
