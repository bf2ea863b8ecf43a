#!/usr/bin/env bash
# Sets up what is missing, builds the ready-to-run folder dist/Vesk and starts Vesk under Wine with the
# given command line: files, and Vesk's switches with their values ("/l -1 a.txt"). On the user's
# display the program runs until it is closed; without a display it runs inside Xvfb, a screenshot is
# taken once its window is up, and the screenshot's path is printed.
set -uo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
typed_in=$PWD
cd "$root"
export B=${VESK_BUILD_DIR:-build}
export CCACHE_BASEDIR="$root"
jobs=${VESK_JOBS:-$(nproc)}

bash scripts/setup.sh || { echo "setup failed"; exit 1; }
dpkg-query -W -f='${Status}' imagemagick 2>/dev/null | grep -q 'install ok installed' ||
  { [ "$(id -u)" -eq 0 ] && apt-get install -y -qq --no-install-recommends imagemagick x11-utils >/dev/null; } ||
  { sudo apt-get install -y -qq --no-install-recommends imagemagick x11-utils >/dev/null; }
bash scripts/deps.sh "$B" || { echo "building the outside libraries failed"; exit 1; }
# The preview page's resources, from npm packages at the locked versions.
bash scripts/gen_vistel_assets.sh "$B" || { echo "building the preview's page resources failed"; exit 1; }
dir=$B/windows
args=()
[ ! -f "$dir/CMakeCache.txt" ] && args=(-DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake)
# Everything the ready-to-run folder ships, checked once built (see cmake/VeskDistCheck.cmake).
mkdir -p "$dir"
cmake -S . -B "$dir" -G Ninja -Wno-dev "${args[@]}" >"$dir/run-build.log" 2>&1 &&
  cmake --build "$dir" -j "$jobs" --target vesk_dist >>"$dir/run-build.log" 2>&1 ||
  { grep -E "error|lacks" "$dir/run-build.log" | tail -20; echo "building Vesk failed (log: $dir/run-build.log)"; exit 1; }

export WINEPREFIX="$root/$B/run-prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe,winemenubuilder.exe=d"
# A Japanese Windows, as the program's users have: message-box buttons and file dialogs in Japanese.
export LC_ALL=ja_JP.UTF-8
wine=/usr/lib/wine/wine64
if [ ! -d "$WINEPREFIX" ]; then
  mkdir -p "$WINEPREFIX"
  "$wine" wineboot -i >/dev/null 2>&1
  # The editor's default faces, which Wine does not have, drawn with a Japanese font.
  for face in "ＭＳ ゴシック" "BIZ UDゴシック" "MS Gothic"; do
    "$wine" reg add 'HKCU\Software\Wine\Fonts\Replacements' /v "$face" /d IPAGothic /f >/dev/null 2>&1
  done
fi
# The Windows UI faces drawn with a Japanese font and the symbol font registered (see
# cmake/wine-prefix.reg), imported again whenever the file changed.
if ! cmp -s cmake/wine-prefix.reg "$WINEPREFIX/vesk-prefix.reg"; then
  "$wine" regedit /S "Z:$root/cmake/wine-prefix.reg" >/dev/null 2>&1 && cp cmake/wine-prefix.reg "$WINEPREFIX/vesk-prefix.reg"
  # The prefix's server and desktop were started without the display Vesk will use: let them end.
  /usr/lib/wine/wineserver -k 2>/dev/null
fi
source scripts/wine-args.sh
wine_args "$typed_in" "$@"
files=("${WINE_ARGS[@]}")
exe="$root/$dir/dist/Vesk/Vesk.exe"

if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
  exec "$wine" "$exe" "${files[@]}"
fi

shot=/tmp/vesk-$(date +%Y%m%d-%H%M%S).png
xvfb-run -a -s "-screen 0 1280x800x24" bash -c '
  wine=$1 exe=$2 shot=$3; shift 3
  "$wine" "$exe" "$@" & pid=$!
  # Wait (up to a minute) for the editor window, whose title ends in " - Vesk" (the hidden
  # application window is titled "Vesk" alone), then let it paint.
  for _ in $(seq 600); do
    xwininfo -root -tree 2>/dev/null | grep -q -- " - Vesk\"" && break
    kill -0 $pid 2>/dev/null || break
    sleep 0.1
  done
  sleep 2
  import -window root "$shot"
  /usr/lib/wine/wineserver -k' bash "$wine" "$exe" "$shot" "${files[@]}"
[ -f "$shot" ] && echo "screenshot: $shot" || { echo "no screenshot was taken"; exit 1; }
