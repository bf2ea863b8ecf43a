#!/usr/bin/env bash
# Commands on the whole of a large file in a document form under Wine (CommandBench: the View toggles
# of word wrap and vertical writing, Ctrl+C, find all and select, Remove line breaks to its paint and
# its undo, a reload and a save in Shift_JIS), then in the same run what
# a user would otherwise run on the same file: xclip taking it onto the clipboard (when installed),
# grep -o and vim counting the word's matches, tr -d removing its line breaks, iconv reading and
# writing it as Shift_JIS. The files Vesk wrote are compared with theirs. The load average before and
# after. only=copy or only=find runs just Ctrl+C or just the finds (and their references).
#   usage: bench/windows/command-bench.sh <file> [windows build folder=build/windows] [rounds=1] [word=fox]
#          [only=all|copy|find]
set -euo pipefail
source=$1
build=$(cd "${2:-build/windows}" && pwd)
rounds=${3:-1}
word=${4:-fox}
only=${5:-all}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$source" "$work/file.txt"
echo "load average at the start: $(cut -d' ' -f1-3 /proc/loadavg)"
zfile=Z:${work//\//\\}\\file.txt
zfolder=Z:${work//\//\\}
bash "$(dirname "$0")/wine-run.sh" "$build" CommandBench.exe "$zfile" "$zfolder" "$rounds" "$word" "$only"

seconds() { /usr/bin/time -f %e -o "$work/time.txt" bash -c "$1" >/dev/null 2>&1; cat "$work/time.txt"; }
if [ "$only" != copy ]; then
  echo "grep -o '$word' | wc -l:          $(seconds "grep -o '$word' '$work/file.txt' | wc -l") s ($(grep -o "$word" "$work/file.txt" | wc -l) matches)"
  echo "vim -u NONE -es, :%s/$word//gn:      $(seconds "vim -u NONE -i NONE -es -c '%s/$word//gn' -c 'q!' '$work/file.txt'") s (the file opened and the matches counted)"
  echo "vim -u NONE -es, the file opened:  $(seconds "vim -u NONE -i NONE -es -c 'q!' '$work/file.txt'") s"
fi
[ "$only" = find ] && { echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"; exit 0; }
if command -v xclip >/dev/null; then
  echo "xclip -selection clipboard (Xvfb): $(xvfb-run -a bash -c "/usr/bin/time -f %e xclip -selection clipboard -loops 0 -i '$work/file.txt' 2>&1 >/dev/null" | tail -1) s"
else
  echo "(no xclip here: no reference for the copy)"
fi
[ "$only" = copy ] && { echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"; exit 0; }
# Remove line breaks keeps the text's last one: the selection ends at the start of the empty last line.
echo "tr -d '\\r\\n' to a file:          $(seconds "head -c -2 '$work/file.txt' | tr -d '\r\n' > '$work/tr.txt'; printf '\r\n' >> '$work/tr.txt'") s"
cmp "$work/joined.txt" "$work/tr.txt" && echo "the joined text Vesk saved is tr's"
echo "iconv -f UTF-8 -t CP932 to a file: $(seconds "iconv -f UTF-8 -t CP932 '$work/file.txt' > '$work/iconv-sjis.txt'") s"
# Reading Shift_JIS: iconv decodes the same text written in it (a UTF-8 file stops iconv at its first
# byte that is not Shift_JIS, where the reload goes on).
echo "iconv -f CP932 -t UTF-16LE:       $(seconds "iconv -f CP932 -t UTF-16LE '$work/iconv-sjis.txt' > '$work/u16.txt'") s (the same text in Shift_JIS)"
cmp "$work/sjis.txt" "$work/iconv-sjis.txt" && echo "the Shift_JIS file Vesk saved is iconv's"
echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
