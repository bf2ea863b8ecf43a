#!/usr/bin/env bash
# Installs what the benchmarks need on top of the build's set-up: the programs a user would otherwise
# run, which the benchmarks time beside ours (vim, grep with -P, sed, iconv, tidy, GNU time), and the
# outside libraries the engine loads. Quiet and quick when all is there.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
# vim: opening, typing and :%s; grep (-F, -P, -rn) and sed; libc-bin: iconv; time: /usr/bin/time;
# tidy: the HTML format command's yardstick; procps: the load average printed beside each run.
bash scripts/setup.sh vim grep sed libc-bin time tidy procps
bash scripts/deps.sh "${VESK_BUILD_DIR:-build}"
for tool in vim grep sed iconv tidy /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "bench/setup.sh: $tool is still missing" >&2; exit 1; }
done
