#!/usr/bin/env bash
# Runs one benchmark program of the Windows build under Wine in Xvfb, with the build's Wine prefix;
# the benchmark scripts beside it call it. Arguments that are files of this machine are passed as
# Z: paths by the caller.
#   usage: bench/windows/wine-run.sh <windows build folder> <program under bench/windows> [arguments...]
set -euo pipefail
build=$1 program=$2
shift 2
xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
  export WINEPREFIX="$0/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe,winemenubuilder.exe=d"
  /usr/lib/wine/wineserver -p
  /usr/lib/wine/wine64 wineboot -i >/dev/null 2>&1
  # Xvfb has no window manager, and Wine waits up to two seconds for one to withdraw each framed
  # window it hides (a progress window at the end of a run): this program'"'"'s windows go unmanaged,
  # hidden at once as on a desktop.
  /usr/lib/wine/wine64 reg add "HKCU\\Software\\Wine\\AppDefaults\\$1\\X11 Driver" /v Managed /d N /f >/dev/null 2>&1
  rc=0; /usr/lib/wine/wine64 "$0/bench/windows/$1" "${@:2}" || rc=$?
  /usr/lib/wine/wineserver -k; exit $rc' "$build" "$program" "$@"
