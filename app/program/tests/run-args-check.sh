#!/usr/bin/env bash
# The command line that scripts/run.sh hands Vesk under Wine: file names become Windows paths, while
# switches and their values reach the program as typed (a "/l" taken for a file would open the file
# on line 1 after asking to create "Z:\l").
set -u
source "$(dirname "$0")/../../../scripts/wine-args.sh"
here=$(mktemp -d)
trap 'rm -rf "$here"' EXIT
touch "$here/c.txt"
failures=0
check() { # check <name> <expected, one per line> -- <arguments...>
  local name=$1 expected=$2
  shift 3
  wine_args "$here" "$@"
  local got
  got=$(printf '%s\n' "${WINE_ARGS[@]}")
  if [ "$got" != "$expected" ]; then
    echo "FAILED $name: expected"; echo "$expected"; echo "got"; echo "$got"
    failures=$((failures + 1))
  fi
}
check "last line" $'/l\n-1\nZ:'"$here/c.txt" -- /l -1 c.txt
check "no line" $'/L\nx\nZ:'"$here/c.txt" -- /L x c.txt
check "column and code page" $'/cl\n0\n/cp\n932\nZ:'"$here/c.txt" -- /cl 0 /cp 932 c.txt
check "macro text with a slash" $'/m\n/x/\nZ:'"$here/c.txt" -- /m /x/ c.txt
check "absolute path" $'/r\nZ:'"$here/c.txt" -- /r "$here/c.txt"
check "missing file" $'Z:'"$here/new.txt" -- new.txt
check "windows path and empty token" $'C:\\a.txt\n\n/ti' -- 'C:\a.txt' '' /ti
check "find in files" $'/ff\nword\nZ:'"$here/*.txt"$'\n/fr' -- /ff word "$here/*.txt" /fr
[ "$failures" = 0 ] && echo "all cases passed"
exit "$failures"
