#!/usr/bin/env bash
# Commands on the whole of a large file in a document form under Wine (CommandBench: the View toggles
# of word wrap and vertical writing, Ctrl+C, find all and select of a word, Remove line breaks to its
# paint with its undo and redo,
# Replace all of "fox" by "cat" with its undo and redo, a reload, a save in Shift_JIS and a reload of
# the Shift_JIS file saved), then in the
# same run what a user would otherwise run on the same file: xclip taking it onto the clipboard (when
# installed), grep -o and vim counting the word's matches, tr -d removing its line breaks, sed
# replacing the word, iconv reading and writing it as Shift_JIS. The files Vesk wrote are compared with theirs, and the text after the last undo with the
# file. The load average before and after.
# parts as CommandBench's (p adds the find all commands and the undo and redo steps under the sampler);
# with e, the upper-cased and the indented texts Vesk saved are compared with tr's and sed's.
#   usage: bench/windows/command-bench.sh <file> [windows build folder=build/windows] [rounds=1]
#          [parts=vcfjro] [word=fox]
#   COMMAND_BENCH=<program> runs another copy of it, named from the build's bench/windows folder (an
#   earlier build kept for a before-and-after run: COMMAND_BENCH=../before/CommandBench.exe).
set -euo pipefail
source=$1
build=$(cd "${2:-build/windows}" && pwd)
rounds=${3:-1}
parts=${4:-vcfjro}
word=${5:-fox}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$source" "$work/file.txt"
chmod u+w "$work/file.txt" # a read-only file opens read-only, where replace all does nothing
echo "load average at the start: $(cut -d' ' -f1-3 /proc/loadavg)"
zfile=Z:${work//\//\\}\\file.txt
zfolder=Z:${work//\//\\}
bash "$(dirname "$0")/wine-run.sh" "$build" "${COMMAND_BENCH:-CommandBench.exe}" "$zfile" "$zfolder" "$rounds" "$parts" "$word"

seconds() { /usr/bin/time -f %e -o "$work/time.txt" bash -c "$1" >/dev/null 2>&1; cat "$work/time.txt"; }
runs() { case $parts in *"$1"*) return 0 ;; *) return 1 ;; esac; }
# cmp <written> <expected> <what>: says so when they are equal, where they differ otherwise (nothing when
# the command that writes it did not run).
same() { [ -f "$1" ] || return 0; if cmp "$1" "$2"; then echo "$3"; fi; }
if runs c; then
  if command -v xclip >/dev/null; then
    echo "xclip -selection clipboard (Xvfb): $(xvfb-run -a bash -c "/usr/bin/time -f %e xclip -selection clipboard -loops 0 -i '$work/file.txt' 2>&1 >/dev/null" | tail -1) s"
  else
    echo "(no xclip here: no reference for the copy)"
  fi
fi
if runs f; then
  echo "grep -o '$word' | wc -l:          $(seconds "grep -o '$word' '$work/file.txt' | wc -l") s ($(grep -o "$word" "$work/file.txt" | wc -l) matches)"
  echo "vim -u NONE -es, :%s/$word//gn:      $(seconds "vim -u NONE -i NONE -es -c '%s/$word//gn' -c 'q!' '$work/file.txt'") s (the file opened and the matches counted)"
  echo "vim -u NONE -es, the file opened:  $(seconds "vim -u NONE -i NONE -es -c 'q!' '$work/file.txt'") s"
fi
if runs j; then
  # Remove line breaks keeps the text's last one: the selection ends at the start of the empty last line.
  echo "tr -d '\\r\\n' to a file:          $(seconds "head -c -2 '$work/file.txt' | tr -d '\r\n' > '$work/tr.txt'; printf '\r\n' >> '$work/tr.txt'") s"
  same "$work/joined.txt" "$work/tr.txt" "the joined text Vesk saved is tr's"
fi
if runs r; then
  echo "sed 's/fox/cat/g' to a file:       $(seconds "sed 's/fox/cat/g' '$work/file.txt' > '$work/sed.txt'") s"
  same "$work/replaced.txt" "$work/sed.txt" "the replaced text Vesk saved after its redo is sed's"
  same "$work/restored.txt" "$work/file.txt" "the text Vesk saved after the last undo is the file's"
fi
if runs e; then
  echo "tr a-z A-Z to a file:             $(seconds "tr a-z A-Z < '$work/file.txt' > '$work/tr-upper.txt'") s"
  same "$work/upper.txt" "$work/tr-upper.txt" "the upper-cased text Vesk saved is tr's"
  # Indent puts a tab before every line the selection reaches; the empty last line after the final
  # break is left alone.
  echo "sed 's/^/\\t/' to a file:          $(seconds "sed 's/^/\t/' '$work/file.txt' > '$work/sed-indent.txt'") s"
  same "$work/indented.txt" "$work/sed-indent.txt" "the indented text Vesk saved is sed's"
fi
if runs o; then
  echo "iconv -f UTF-8 -t CP932 to a file: $(seconds "iconv -f UTF-8 -t CP932 '$work/file.txt' > '$work/iconv-sjis.txt'") s"
  # Reading Shift_JIS: iconv decodes the same text written in it (a UTF-8 file stops iconv at its first
  # byte that is not Shift_JIS, where the reload goes on).
  echo "iconv -f CP932 -t UTF-16LE:       $(seconds "iconv -f CP932 -t UTF-16LE '$work/iconv-sjis.txt' > '$work/u16.txt'") s (the same text in Shift_JIS)"
  same "$work/sjis.txt" "$work/iconv-sjis.txt" "the Shift_JIS file Vesk saved is iconv's"
fi
echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
