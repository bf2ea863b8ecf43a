#!/usr/bin/env bash
# Sets up what is missing, builds both trees and runs every test: natively and under Wine in Xvfb.
set -uo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
# VESK_BUILD_DIR lets several work trees of one checkout build side by side (default: build).
export B=${VESK_BUILD_DIR:-build}
# Paths below the tree are hashed relative to it, so work trees of one checkout share cached objects.
export CCACHE_BASEDIR="$root"

rm -f $B/windows/tests-output.log $B/native/ctest.log $B/native-asan/ctest.log $B/native-asan/fuzz.log $B/windows/ctest.log $B/windows/ctest-again.log $B/windows/.server-cpu
mkdir -p "$B"
# Each phase's wall time goes to $B/phase-times.txt; scripts/phase-times.sh prints it at the end with
# the slowest test programs, so that a change that costs minutes shows at once.
# Beside the wall time, the CPU seconds (user and system) of the programs the phase ran: they hardly
# change with the load of the machine, which the wall time does. The Windows tests' own line has theirs
# (Wine's programs on desktops of their own leave the shell as they start, and are not in it); when
# they end before the native phases, the shell counts them again in the phase that runs then.
times="$B/phase-times.txt"
: >"$times"
cpu_seconds() { # sets cpu: the user and system seconds of this shell's finished child processes so far
  # The builtin runs in this shell: in a pipe or a command substitution it would see another's children.
  local file="$B/.cpu-times.$BASHPID"
  times >"$file"
  cpu=$(awk 'NR == 2 { t = 0; for (i = 1; i <= 2; i++) { split($i, p, /[ms]/); t += p[1] * 60 + p[2] }; printf "%d", t }' "$file")
  rm -f "$file"
}
cpu_seconds
phase_start=$SECONDS phase_cpu=$cpu
phase() { # <name>: ends the phase that ran since the last call
  cpu_seconds
  printf '%-16s %5d s %6d s CPU\n' "$1" $((SECONDS - phase_start)) $((cpu - phase_cpu)) >>"$times"
  phase_start=$SECONDS phase_cpu=$cpu
}
bash scripts/setup.sh || { echo "setup failed"; exit 1; }
phase "set-up"
# Outside libraries loaded at run time, cross-built once per build folder.
bash scripts/deps.sh "$B" || { echo "building the outside libraries failed"; exit 1; }
# The preview page's resources, from npm packages at the locked versions.
bash scripts/gen_vistel_assets.sh "$B" || { echo "building the preview's page resources failed"; exit 1; }
phase "outside libs"
# VESK_JOBS caps the parallel jobs when several trees build on one machine.
jobs=${VESK_JOBS:-$(nproc)}

build() { # <dir> [toolchain file] [cmake options...]
  local dir=$1 args=("${@:3}")
  # The toolchain is fixed when the folder is first configured; naming it again only draws a warning.
  [ -n "${2:-}" ] && [ ! -f "$dir/CMakeCache.txt" ] && args+=(-DCMAKE_TOOLCHAIN_FILE="$2")
  # No debugging information: the tests and the crash report need none (the report's stack is walked
  # through the unwind tables, which stay), and it is most of the compile and link time. VESK_DEBUG_INFO=ON
  # in the environment keeps it, for a tree that is also debugged.
  cmake -S . -B "$dir" -G Ninja -Wno-dev -DVESK_DEBUG_INFO="${VESK_DEBUG_INFO:-OFF}" "${args[@]}" >/dev/null &&
    cmake --build "$dir" -j "$jobs"
}

native=1 windows=1 sanitized=1
# The Windows programs mostly wait (for their windows, timers, the browser): two of them side by side on
# two cores kept the cores busy under a tenth of the time. Three times as many run at once as the jobs
# of the builds: with two per job, the slots were the limit, the sum of the programs' times over the
# slots about the wall time of the phase. VESK_WINDOWS_JOBS sets another number.
windows_jobs=${VESK_WINDOWS_JOBS:-$((jobs * 3))}
# They run beside the native phases below, which are CPU-bound: the Windows tree is built first and its
# tests start at once, into a log of their own that is shown when they end.
windows_tests=
if build $B/windows cmake/mingw-w64-x86_64.cmake; then
  phase "windows build"
  windows_start=$SECONDS
  {
    cpu_seconds
    windows_cpu=$cpu
    # One persistent wineserver and an initialised prefix before tests start side by side; the prefix's
    # font settings (cmake/wine-prefix.reg) are imported whenever they changed. No debugger: a crashing
    # program fails at once. Every program runs in the Japanese locale, as on the users' Windows: code
    # page 932 for ANSI and OEM text, the system's own texts in Japanese (a test that expects another
    # locale names it in VESK_WINE_LOCALE, see cmake/wine-run.sh.in).
    xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
      export WINEPREFIX="$(cd "$B/windows" && pwd)/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe,winemenubuilder.exe=d"
      export LC_ALL=ja_JP.UTF-8
      mkdir -p "$WINEPREFIX"
      /usr/lib/wine/wineserver -p
      /usr/lib/wine/wine64 wineboot -i >/dev/null 2>&1
      if ! cmp -s cmake/wine-prefix.reg "$WINEPREFIX/vesk-prefix.reg"; then
        /usr/lib/wine/wine64 regedit /S "Z:$PWD/cmake/wine-prefix.reg" >/dev/null 2>&1 &&
          cp cmake/wine-prefix.reg "$WINEPREFIX/vesk-prefix.reg"
      fi
      # The desktop process is started here, not by whichever test first opens a window: it would keep
      # that test'\''s output open, and ctest would wait for it until the timeout.
      rm -f "$WINEPREFIX/desktop-held"
      /usr/lib/wine/wine64 "$B/windows/WineDesktopHolder.exe" "Z:$WINEPREFIX/desktop-held" </dev/null >/dev/null 2>&1 &
      holder=$!
      # The holder waits for the desktop as long as Wine takes to start it, which on a loaded machine
      # may be far more than the usual few seconds: the tests wait as long as the holder does, up to
      # two minutes, and the log says when they start without it.
      for _ in $(seq 600); do
        [ -f "$WINEPREFIX/desktop-held" ] && break
        kill -0 $holder 2>/dev/null || break
        sleep 0.2
      done
      [ -f "$WINEPREFIX/desktop-held" ] || echo "The Wine desktop is not held: the tests start without it."
      ctest --test-dir $B/windows --no-tests=error -j "$1" --output-on-failure 2>&1 | tee $B/windows/ctest.log
      rc=${PIPESTATUS[0]}
      # Programs that drive real windows, the mouse and the browser can still fail now and then beside
      # the others on a loaded machine. Those that failed run once more, one at a time; the run fails
      # when one fails again, and the summary names every program that needed the second run.
      if [ "$rc" -ne 0 ]; then
        ctest --test-dir $B/windows --rerun-failed -j 1 --output-on-failure 2>&1 | tee $B/windows/ctest-again.log
        rc=${PIPESTATUS[0]}
      fi
      # The server left this shell when it started: its CPU time is counted here, before it ends.
      for p in $(pgrep -x "wineserver(64)?"); do
        tr "\0" "\n" <"/proc/$p/environ" 2>/dev/null | grep -qxF "WINEPREFIX=$WINEPREFIX" &&
          awk -v tick="$(getconf CLK_TCK)" "{ printf \"%d\", (\$14 + \$15) / tick }" "/proc/$p/stat" >"$B/windows/.server-cpu"
      done
      /usr/lib/wine/wineserver -k
      exit $rc' _ "$windows_jobs"
    rc=$?
    cpu_seconds
    printf '%-16s %5d s %6d s CPU  (beside the native phases; %s s of it the Wine server)\n' "windows tests" \
      $((SECONDS - windows_start)) $((cpu - windows_cpu + $(cat $B/windows/.server-cpu 2>/dev/null || echo 0))) \
      "$(cat $B/windows/.server-cpu 2>/dev/null || echo 0)" >>"$times"
    exit $rc
  } >$B/windows/tests-output.log 2>&1 </dev/null &
  windows_tests=$!
fi

if build $B/native; then
  phase "native build"
  ctest --test-dir $B/native --no-tests=error -j "$jobs" --output-on-failure 2>&1 | tee $B/native/ctest.log
  native=${PIPESTATUS[0]}
  phase "native tests"
fi

# The release preset's portable libraries (base and the engine), built as that preset builds them
# (mingw-w64, -O3) in a folder of their own: the optimiser warns there where the trees above do not,
# and any warning fails the build, so that `cmake --preset release` keeps building.
release=1
if cmake --preset release -B $B/release -Wno-dev >/dev/null &&
  cmake --build $B/release -j "$jobs" --target base engine_text engine_language veskcfg; then
  release=0
fi
phase "release libraries"

# The native tree once more under the address and undefined-behaviour sanitizers: every native test,
# then the fuzz programs of bench/ for a bounded time each, with fixed seeds. A report of either
# sanitizer fails the program it came from (halt_on_error: undefined behaviour would otherwise only be
# printed). Leaks are not looked for: program-wide objects live to the end by design. The tree lies
# below the top like the others, so the compiler cache serves it across clones.
if build $B/native-asan "" -DVESK_SANITIZE=ON; then
  phase "sanitized build"
  export ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
  # The structure checks read the sources, not the programs: the native phase ran them already.
  ctest --test-dir $B/native-asan --no-tests=error -j "$jobs" -LE structure --output-on-failure 2>&1 |
    tee $B/native-asan/ctest.log
  sanitized=${PIPESTATUS[0]}
  phase "sanitized tests"
  # VESK_FUZZ_MINUTES: each fuzz program's budget. The settings fuzz also reports an input slower than
  # its bound; under the sanitizers on a loaded machine that bound is generous, as a finding must be a
  # fault, not the load.
  fuzz_minutes=${VESK_FUZZ_MINUTES:-0.25}
  fuzz=0
  mkdir -p $B/native-asan/fuzz
  # Each program runs on one thread for its whole budget: the two run side by side, each into a log of
  # its own, which are shown one after the other.
  {
    $B/native-asan/bench/ReaderFuzzBench "$fuzz_minutes" 20261214 >$B/native-asan/fuzz-reader.log 2>&1 &
    reader=$!
    $B/native-asan/bench/SettingsFuzz "$fuzz_minutes" 1 $B/native-asan/fuzz 30 >$B/native-asan/fuzz-settings.log 2>&1 &
    settings=$!
    wait $reader || fuzz=1
    wait $settings || fuzz=1
    cat $B/native-asan/fuzz-reader.log $B/native-asan/fuzz-settings.log
    echo "fuzz programs: $( [ "$fuzz" -eq 0 ] && echo 'no finding' || echo 'FAILED')"
  } 2>&1 | tee $B/native-asan/fuzz.log
  grep -q '^fuzz programs: no finding' $B/native-asan/fuzz.log || sanitized=1
  unset ASAN_OPTIONS UBSAN_OPTIONS
  phase "fuzz programs"
fi

if [ -n "$windows_tests" ]; then
  wait "$windows_tests"
  windows=$?
  # The Windows tests' CPU time is on their own line already.
  cpu_seconds
  phase_cpu=$cpu
  phase "windows wait"
  cat $B/windows/tests-output.log
fi

summary() { grep -E 'tests passed|tests failed' "$1" 2>/dev/null || echo "no test ran"; }
echo
echo "native:  $( [ -f $B/native/ctest.log ] && summary $B/native/ctest.log || echo 'build failed')"
echo "native, sanitized: $( [ -f $B/native-asan/ctest.log ] && summary $B/native-asan/ctest.log || echo 'build failed')"
[ -f $B/native-asan/fuzz.log ] && echo "$(tail -n 1 $B/native-asan/fuzz.log)"
echo "release preset's libraries: $( [ "$release" -eq 0 ] && echo 'built' || echo 'build failed')"
echo "windows: $( [ -f $B/windows/ctest.log ] && summary $B/windows/ctest.log || echo 'build failed')"
if [ -f $B/windows/ctest-again.log ]; then
  echo "windows, the failed programs once more, alone: $(summary $B/windows/ctest-again.log)"
  grep -E '^ *[0-9]+/[0-9]+ Test +#' $B/windows/ctest-again.log | sed 's/^/  /'
fi
cpu_seconds
printf '%-16s %5d s %6d s CPU\n' "total" "$SECONDS" $((cpu + $(cat $B/windows/.server-cpu 2>/dev/null || echo 0))) >>"$times"
echo
bash scripts/phase-times.sh "$B"
[ "$native" -eq 0 ] && [ "$sanitized" -eq 0 ] && [ "$release" -eq 0 ] && [ "$windows" -eq 0 ]
