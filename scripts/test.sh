#!/usr/bin/env bash
# Sets up what is missing, builds both trees and runs every test: natively and under Wine in Xvfb.
set -uo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
# VESK_BUILD_DIR lets several work trees of one checkout build side by side (default: build).
export B=${VESK_BUILD_DIR:-build}
# Paths below the tree are hashed relative to it, so work trees of one checkout share cached objects.
export CCACHE_BASEDIR="$root"

rm -f $B/native/ctest.log $B/windows/ctest.log
bash scripts/setup.sh || { echo "setup failed"; exit 1; }
# Outside libraries loaded at run time, cross-built once per build folder.
bash scripts/deps.sh "$B" || { echo "building the outside libraries failed"; exit 1; }
jobs=$(nproc)

build() { # <dir> [cmake args...]
  local dir=$1; shift
  cmake -S . -B "$dir" -G Ninja -Wno-dev "$@" >/dev/null && cmake --build "$dir" -j "$jobs"
}

native=1 windows=1
if build $B/native; then
  ctest --test-dir $B/native --no-tests=error -j "$jobs" --output-on-failure 2>&1 | tee $B/native/ctest.log
  native=${PIPESTATUS[0]}
fi

if build $B/windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake; then
  # One persistent wineserver and an initialised prefix before tests start side by side.
  xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
    export WINEPREFIX="$(cd "$B/windows" && pwd)/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
    /usr/lib/wine/wineserver -p
    /usr/lib/wine/wine64 wineboot -i >/dev/null 2>&1
    ctest --test-dir $B/windows --no-tests=error -j "$1" --output-on-failure 2>&1 | tee $B/windows/ctest.log
    rc=${PIPESTATUS[0]}
    /usr/lib/wine/wineserver -k
    exit $rc' _ "$jobs"
  windows=$?
fi

summary() { grep -E 'tests passed|tests failed' "$1" 2>/dev/null || echo "no test ran"; }
echo
echo "native:  $( [ -f $B/native/ctest.log ] && summary $B/native/ctest.log || echo 'build failed')"
echo "windows: $( [ -f $B/windows/ctest.log ] && summary $B/windows/ctest.log || echo 'build failed')"
[ "$native" -eq 0 ] && [ "$windows" -eq 0 ]
