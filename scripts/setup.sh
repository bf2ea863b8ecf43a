#!/usr/bin/env bash
# Installs what building and testing Vesk needs and is missing; quiet and quick when all is there.
#   usage: setup.sh [more Debian packages...]   (bench/setup.sh names the benchmarks' reference tools,
#   scripts/gen_veskcfg_tables.sh the packages its word lists come from)
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config ccache python3
  libgtest-dev libgmock-dev googletest zlib1g-dev
  g++-mingw-w64-x86-64-posix libz-mingw-w64-dev
  wine64 xvfb xauth locales
  fonts-wine fonts-ipafont-gothic fonts-ipafont-mincho
  libonig5 dpkg-dev
  libhunspell-1.7-0 hunspell-en-us libmigemo1 cmigemo-common
  chromium nlohmann-json3-dev ghostscript poppler-utils
  pandoc tidy
  "$@"
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q '^install ok installed$' || missing+=("$p")
done
sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
# Wine runs the program in a Japanese locale (scripts/run.sh); the system has it too, so that the
# shell and the tools started beside Wine do not warn about it.
japanese_locale() {
  locale -a 2>/dev/null | grep -qi '^ja_JP\.utf-\?8$' ||
    "${sudo_cmd[@]}" localedef -i ja_JP -f UTF-8 ja_JP.UTF-8 2>/dev/null || true
}
if [ ${#missing[@]} -eq 0 ]; then
  japanese_locale
  exit 0
fi

echo "setup: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq >/dev/null
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
japanese_locale
