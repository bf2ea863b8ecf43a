#!/usr/bin/env bash
# The exit status cmake/wine-run.sh.in gives ctest when the process was killed (status 137) as it
# exited: the result the run wrote stands, and without one the kill does. Stand-in loaders play the
# process; one case runs a real test program under Wine, which must write its result itself.
# Usage: wine-run-check.sh <wine-run.sh> <a test program> <a filter that passes in it>
set -u
runner=$1 program=$2 filter=$3
here=$(mktemp -d)
trap 'rm -rf "$here"' EXIT
failures=0
# A loader that prints a line, writes <written> as the run's result (none when empty) and ends with
# <ending>: "kill" for a SIGKILL of itself, else that exit status.
loader() { # loader <file> <written> <ending>
  cat >"$1" <<STUB
#!/usr/bin/env bash
echo "the run's own output"
result=\$(printf '%s' "\${VESK_TEST_RESULT#Z:}" | tr '\\\\' /)
[ -n "$2" ] && echo "$2" >"\$result"
[ "$3" = kill ] && kill -9 \$\$
exit $3
STUB
  chmod +x "$1"
}
check() { # check <name> <expected status> <loader> [program arguments...]
  local name=$1 expected=$2 stub=$3 output status
  shift 3
  output=$(VESK_WINE_LOADER=$stub "$runner" "$@" 2>&1)
  status=$?
  if [ "$status" != "$expected" ]; then
    echo "FAILED $name: status $status, expected $expected"; echo "$output"
    failures=$((failures + 1))
  elif [ "$stub" != "$here/real" ] && ! grep -q "the run's own output" <<<"$output"; then
    echo "FAILED $name: the run's output is missing"; echo "$output"
    failures=$((failures + 1))
  fi
}
loader "$here/passed-killed" 0 kill
loader "$here/failed-killed" 1 kill
loader "$here/killed-before" "" kill
loader "$here/own-status" 0 3
loader "$here/passed" 0 0
check "killed after a passing run" 0 "$here/passed-killed" x.exe
check "killed after a failing run" 1 "$here/failed-killed" x.exe
check "killed before the run ended" 137 "$here/killed-before" x.exe
check "an exit status of its own stands" 3 "$here/own-status" x.exe
check "a plain pass" 0 "$here/passed" x.exe
# On a desktop of its own a killed program ends with 0 (WineDesktopRun's child): its result decides.
loader "$here/silent" "" 0
VESK_WINE_DESKTOP=WineRunCheck check "a desktop run ending with 0 without a result" 1 "$here/silent" x.exe
VESK_WINE_DESKTOP=WineRunCheck check "a desktop run ending with 0 after a passing run" 0 "$here/passed" x.exe
# A real program under Wine writes its result; the loader is killed once Wine has ended it.
printf '#!/usr/bin/env bash\n/usr/lib/wine/wine64 "$@"\nkill -9 $$\n' >"$here/real"
chmod +x "$here/real"
check "a real program killed after its run" 0 "$here/real" "$program" --gtest_brief=1 "--gtest_filter=$filter"
[ "$failures" = 0 ] && echo "all cases passed"
