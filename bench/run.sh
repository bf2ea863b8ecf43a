#!/usr/bin/env bash
# One benchmark on a fresh machine: sets up the build and the reference tools (bench/setup.sh),
# builds the benchmark and runs it with the given arguments, from the top of the tree.
#   usage: bash bench/run.sh <benchmark> [arguments...]
#   native: EncodingBench StoreBench HighlightBench EditBench SearchBench WordMoveBench SettingsBench
#           SettingsFuzz LargeFileBench OpenBench ReaderFuzzBench HtmlTidyBench ReplaceAllBench
#           ReplaceInFilesBench
#   Windows, under Wine: DocumentBench FindInFilesBench ReplaceAllBench.exe WindowBench WorkspaceBench
#           WebViewBench PreviewBench PaintBench MacroEngineBench
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
[ $# -ge 1 ] || { sed -n '2,8p' "$0"; exit 2; }
name=$1
shift
B=${VESK_BUILD_DIR:-build}
jobs=${VESK_JOBS:-$(nproc)}
export CCACHE_BASEDIR="$root"
bash bench/setup.sh
configure() { # <dir> [toolchain file]
  local args=()
  [ -n "${2:-}" ] && [ ! -f "$1/CMakeCache.txt" ] && args=(-DCMAKE_TOOLCHAIN_FILE="$2")
  cmake -S . -B "$1" -G Ninja -Wno-dev -DVESK_DEBUG_INFO="${VESK_DEBUG_INFO:-OFF}" "${args[@]}" >/dev/null
}
windows() { # <targets...>: builds them in the Windows tree
  configure "$B/windows" cmake/mingw-w64-x86_64.cmake
  cmake --build "$B/windows" -j "$jobs" --target "$@"
}
case "$name" in
  DocumentBench) # [megabytes=100] [rounds=3]; Vesk.exe and the native engine's open beside it
    windows DocumentBench OpenBench ProgramOpenBench
    configure "$B/native"
    cmake --build "$B/native" -j "$jobs" --target OpenBench
    exec bash bench/windows/document-bench.sh "$B/windows" "${1:-100}" "$B/native" "${2:-3}" ;;
  FindInFilesBench)
    windows FindInFilesBench
    exec bash bench/windows/find-in-files-bench.sh "$B/windows" "$@" ;;
  ReplaceAllBench.exe)
    windows ReplaceAllBench
    exec bash bench/windows/replace-bench.sh "$B/windows" "$@" ;;
  WindowBench | WorkspaceBench | WebViewBench | PreviewBench | MacroEngineBench)
    windows "$name"
    exec bash bench/windows/wine-run.sh "$root/$B/windows" "$name.exe" "$@" ;;
  PaintBench)
    windows PaintBench
    exec xvfb-run -a -s "-screen 0 1920x1200x24" env WINEPREFIX="$root/$B/windows/wineprefix" WINEDEBUG=-all \
      /usr/lib/wine/wine64 "$B/windows/bench/windows/PaintBench.exe" "$@" ;;
  *)
    configure "$B/native"
    cmake --build "$B/native" -j "$jobs" --target "$name"
    exec "$B/native/bench/$name" "$@" ;;
esac
