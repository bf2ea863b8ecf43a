#!/usr/bin/env bash
# The calls to the Wine server that find in files makes for each file it searches: FindInFilesBench
# runs once on a small tree (find-in-files-bench.sh's kind) under a server started with -d2, which
# traces every request; the requests of the threads that open the tree's files are counted per file,
# and those of the thread that lists the folders per folder. Under Wine every request is a round trip
# to the one server process: their number per file is the figure that the machine's load does not change.
#   usage: bench/windows/find-in-files-server-calls.sh [windows build folder=build/windows] [files=200]
#          [word=zephyr]
set -euo pipefail
build=$(cd "${1:-build/windows}" && pwd)
files=${2:-200}
word=${3:-zephyr}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
tree="$work/tree"
bash "$(dirname "$0")/find-in-files-tree.sh" "$tree" "$files" 40
ztree=Z:${tree//\//\\}
bash "$(dirname "$0")/wine-traced-run.sh" "$build" "$work/trace" FindInFilesBench.exe "$ztree" "$word" "*.txt" |
  tr -d "\r" | grep -E "^(Vesk|workers)"
# Requests are lines "tid: name( ... )"; replies carry ") = ". A reader is a thread that opens a file of
# the tree; the listing is the requests of the thread that opens the tree's folders, from its first such
# open until the first file is opened.
base=$(basename "$tree")
awk -v base="$base" '
  /^[0-9a-f]+: [a-z_]+\(/ && !/\) = / {
    tid = $1; name = $2; sub(/\(.*/, "", name)
    tree = name == "create_file" && index($0, base "\\\\")
    if (tree && $0 ~ /\.txt"/) { reader[tid] = 1; opened[tid]++; listing = 0 }
    else if (tree && !lister) { lister = tid; listing = 1 }
    if (listing && tid == lister) { listed[name]++; if (tree) folders++ }
    calls[tid, name]++
  }
  END {
    for (key in calls) {
      split(key, p, SUBSEP)
      if (p[1] in reader) { perFile[p[2]] += calls[key]; total += calls[key] }
    }
    n = 0; for (t in reader) { n++; all += opened[t] }
    printf "%d files opened by %d threads; their server requests per file: %.2f\n", all, n, total / all
    for (name in perFile) printf "  %6.2f  %s\n", perFile[name] / all, name
    printf "listing: %d opens of the tree'"'"'s folders; requests per open:\n", folders
    for (name in listed) printf "  %6.2f  %s\n", listed[name] / folders, name
  }' "$work/trace"
