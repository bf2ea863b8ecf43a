#!/usr/bin/env bash
# What the Wine server spent while one benchmark program of the Windows build ran: its processor
# time, its time waiting for a processor (runnable, not running) and how many times it was put on a
# processor (about once per request while it idles between requests), from the server's scheduler
# statistics before and after the run. A program run on an empty folder gives the cost of its own
# start and end, to be taken off. On a shared machine the waiting time is the load's share.
#   usage: bench/windows/wine-server-time.sh <windows build folder> <program under bench/windows> [arguments...]
#   e.g.   bench/windows/wine-server-time.sh build/windows FindInFilesBench.exe 'Z:\tmp\tree' zephyr '*.txt' 4
set -euo pipefail
build=$(cd "$1" && pwd) program=$2
shift 2
xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
  export WINEPREFIX="$0/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe,winemenubuilder.exe=d"
  /usr/lib/wine/wineserver -k 2>/dev/null || true
  /usr/lib/wine/wineserver -w
  /usr/lib/wine/wineserver -f -p & server=$!
  sleep 0.5
  /usr/lib/wine/wine64 wineboot -i >/dev/null 2>&1
  /usr/lib/wine/wine64 reg add "HKCU\\Software\\Wine\\AppDefaults\\$1\\X11 Driver" /v Managed /d N /f >/dev/null 2>&1
  read -r ran0 waited0 slices0 < /proc/$server/schedstat
  start=$(date +%s%N)
  rc=0; /usr/lib/wine/wine64 "$0/bench/windows/$1" "${@:2}" || rc=$?
  read -r ran1 waited1 slices1 < /proc/$server/schedstat
  echo "Wine server during the run of $(( ($(date +%s%N) - start) / 1000000 )) ms: ran $(( (ran1 - ran0) / 1000000 )) ms," \
       "waited for a processor $(( (waited1 - waited0) / 1000000 )) ms, put on a processor $((slices1 - slices0)) times"
  /usr/lib/wine/wineserver -k; exit $rc' "$build" "$program" "$@"
