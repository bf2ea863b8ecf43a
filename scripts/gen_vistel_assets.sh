#!/usr/bin/env bash
# Installs the preview page's npm packages at the versions of plugins/preview/page/package-lock.json and
# builds Vistel.dll's page resources from them (scripts/gen_vistel_assets.mjs), once per build folder;
# quiet when they are current. Nothing is fetched when Vesk runs.
#   usage: scripts/gen_vistel_assets.sh [build-folder]      (default: $VESK_BUILD_DIR or build)
# Results: <build-folder>/deps/vistel-npm (packages, also jsdom for the page script's tests) and
# <build-folder>/deps/vistel-assets (the resources and the packages' licences).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
B=${1:-${VESK_BUILD_DIR:-build}}
case "$B" in /*) ;; *) B="$root/$B" ;; esac
npm_dir="$B/deps/vistel-npm"
assets="$B/deps/vistel-assets"
lock="$root/plugins/preview/page/package-lock.json"
stamp=$(sha256sum "$lock" "$root/scripts/gen_vistel_assets.mjs" | sha256sum | cut -c1-16)
[ -f "$assets/.stamp" ] && [ "$(cat "$assets/.stamp")" = "$stamp" ] && exit 0

# Both folders are kept outside the build folder too, beside the outside libraries (scripts/deps.sh),
# keyed by the stamp and the versions of node and npm: a fresh build folder (a new clone, a CI run)
# copies them instead of installing the packages again. VESK_DEPS_CACHE moves the store; an empty
# value turns it off.
store_root=${VESK_DEPS_CACHE-${XDG_CACHE_HOME:-$HOME/.cache}/vesk-deps}
store=
if [ -n "$store_root" ] && command -v npm >/dev/null 2>&1; then
  # The files' contents, not their paths (which the stamp holds too): every clone finds the same store.
  store="$store_root/vistel-$({ cat "$lock" "$root/scripts/gen_vistel_assets.mjs"; node --version; npm --version; } 2>&1 |
    sha256sum | cut -c1-16)"
  if [ -f "$store/complete" ]; then
    rm -rf "$npm_dir" "$assets"
    mkdir -p "$B/deps"
    cp -a "$store/vistel-npm" "$store/vistel-assets" "$B/deps/" && echo "$stamp" >"$assets/.stamp" &&
      { echo "vistel assets: taken from $store"; exit 0; }
  fi
fi

if ! command -v npm >/dev/null 2>&1; then
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends nodejs npm >/dev/null
fi
mkdir -p "$npm_dir"
cp "$root/plugins/preview/page/package.json" "$lock" "$npm_dir/"
(cd "$npm_dir" && npm ci --ignore-scripts --no-audit --no-fund --loglevel=error >/dev/null)
rm -rf "$assets"
node "$root/scripts/gen_vistel_assets.mjs" "$npm_dir/node_modules" "$assets"
echo "$stamp" >"$assets/.stamp"
if [ -n "$store" ]; then
  # Written whole under a temporary name, then renamed: a store is either complete or absent.
  rm -rf "$store.tmp.$$" && mkdir -p "$store.tmp.$$" &&
    cp -a "$npm_dir" "$assets" "$store.tmp.$$/" && touch "$store.tmp.$$/complete" &&
    { [ -d "$store" ] && rm -rf "$store.tmp.$$" || mv "$store.tmp.$$" "$store"; } ||
    echo "vistel assets: could not keep the packages in $store (not needed)" >&2
fi
