#!/usr/bin/env bash
# Builds the outside libraries that Vesk loads at run time from Debian source packages, once per
# build folder: onig.dll (libonig), onigmo.dll (Onigmo as carried in ruby3.1's sources) and, for the
# native tests, libonigmo.so from the same Onigmo sources; libhunspell.dll (hunspell) and migemo.dll
# (cmigemo) for spelling and romaji search; the static PCRE2 library (pcre2) that Vistel.dll links,
# for both builds. Quiet and quick when all are built.
#   usage: scripts/deps.sh [build-folder]      (default: $VESK_BUILD_DIR or build)
# Results: <build-folder>/deps/windows/*.dll and <build-folder>/deps/native/*.so; the CMake lists
# copy them beside the programs that load them. <build-folder>/deps/windows/versions.txt names the
# source package and version each was built from (dist/Vesk ships it), and licences/ their notices.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
B=${1:-${VESK_BUILD_DIR:-build}}
case "$B" in /*) ;; *) B="$root/$B" ;; esac
cache="$B/deps"
src="$cache/src"
win="$cache/windows"
native="$cache/native"
jobs=${VESK_JOBS:-$(nproc)} # VESK_JOBS caps the jobs when several trees build on one machine

wanted=("$win/onig.dll" "$win/onigmo.dll" "$native/libonigmo.so" "$win/libhunspell.dll" "$win/migemo.dll")
wanted+=("$win/pcre2/LICENCE" "$native/pcre2/LICENCE")
wanted+=("$win/tidy.dll") # HTML Tidy, built by the last section
wanted+=("$win/versions.txt") # written last, from the sources built
all_there() { local f; for f in "${wanted[@]}"; do [ -f "$f" ] || return 1; done; }
# The source packages, in the order versions.txt lists them.
sources=(libonig ruby3.1 hunspell cmigemo pcre2 tidy-html5)

# A build from an older source than the newest one the apt sources list is said aloud, every time
# the libraries are used from a build folder or the store: versions.txt marks such a line.
warn_fallbacks() {
  local line
  while IFS= read -r line; do
    echo "deps: WARNING: $line" >&2
  done < <(sed -n 's/^# older: //p' "$win/versions.txt" 2>/dev/null)
}
all_there && { warn_fallbacks; exit 0; }

# newest <package>: the newest version of a source package that the apt sources list (empty when
# none is listed, e.g. before the deb-src entries exist).
newest() {
  apt-cache showsrc "$1" 2>/dev/null | awk '/^Version:/ { print $2 }' |
    while read -r v; do echo "$v"; done | sort -V | tail -n 1
}

# Built libraries are kept outside the build folder too, keyed by this script, the toolchain file, the
# compilers' versions and the newest versions of the source packages: a fresh build folder (a new
# clone, a CI run) copies them instead of fetching and building the sources again, and a newer source
# (a security update) builds anew. VESK_DEPS_CACHE moves the store; an empty value turns it off.
store_root=${VESK_DEPS_CACHE-${XDG_CACHE_HOME:-$HOME/.cache}/vesk-deps}
store_key() {
  local pkg
  { cat "$root/scripts/deps.sh" "$root/cmake/mingw-w64-x86_64.cmake"
    x86_64-w64-mingw32-gcc-posix --version 2>/dev/null; gcc --version 2>/dev/null
    for pkg in "${sources[@]}"; do echo "$pkg $(newest "$pkg")"; done; } | sha256sum | cut -c1-16
}
store=
if [ -n "$store_root" ]; then
  store="$store_root/$(store_key)"
  if [ -f "$store/complete" ]; then
    mkdir -p "$cache"
    cp -a "$store/windows" "$store/native" "$cache/"
    all_there && { echo "deps: taken from $store"; warn_fallbacks; exit 0; }
  fi
fi

sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
log="$cache/deps.log"
mkdir -p "$src" "$win" "$native"
: >"$log"
fail() { echo "deps: $*; see $log" >&2; tail -n 20 "$log" >&2; exit 1; }

# Source entries: one deb-src stanza for every deb stanza of the machine's own apt sources, so the
# sources come from wherever this machine's packages come from.
ensure_deb_src() {
  local list=/etc/apt/sources.list.d/vesk-deb-src.sources
  [ -f "$list" ] && return 0
  local tmp; tmp=$(mktemp)
  local f
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    [ "$f" = "$list" ] && continue
    awk 'BEGIN { RS = ""; ORS = "\n\n" }
      {
        n = split($0, lines, "\n"); out = ""; keep = 0
        for (i = 1; i <= n; i++) {
          line = lines[i]
          if (line ~ /^Types:/) {
            m = split(substr(line, 7), t, /[ \t]+/)
            for (j = 1; j <= m; j++) if (t[j] == "deb") keep = 1
            line = "Types: deb-src"
          }
          out = out line "\n"
        }
        if (keep) printf "%s\n", out
      }' "$f" >>"$tmp"
  done
  # One-line lists (sources.list and *.list) become deb-src lines in the same new file's sibling.
  local lines; lines=$(cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null |
    sed -n -E 's/^[[:space:]]*deb[[:space:]]+/deb-src /p' || true)
  [ -s "$tmp" ] || [ -n "$lines" ] || { rm -f "$tmp"; fail "no deb entries in the apt sources to derive deb-src from"; }
  "${sudo_cmd[@]}" install -m 644 "$tmp" "$list"
  rm -f "$tmp"
  if [ -n "$lines" ]; then
    printf '%s\n' "$lines" | "${sudo_cmd[@]}" tee /etc/apt/sources.list.d/vesk-deb-src.list >/dev/null
  fi
  "${sudo_cmd[@]}" apt-get update -qq >>"$log" 2>&1 || true
}

# fetch <package> <folder-glob>: unpacks the source package into $src once; echoes its folder.
# When the newest version cannot be had, the other versions the sources list are tried in turn, and
# the one built is said aloud (versions.txt marks it, warn_fallbacks says it).
fetch() {
  local pkg=$1 dir
  dir=$(find "$src" -maxdepth 1 -mindepth 1 -type d -name "$2" | head -n 1)
  if [ -z "$dir" ]; then
    ensure_deb_src
    local try ok=0 round
    for round in 1 2; do
      for try in "$pkg" $(apt-cache showsrc "$pkg" 2>/dev/null | awk '/^Version:/ { print "'"$pkg"'=" $2 }'); do
        if (cd "$src" && apt-get source -qq "$try" >>"$log" 2>&1); then ok=1; break 2; fi
      done
      # The package lists may predate the deb-src entries: refresh them once.
      "${sudo_cmd[@]}" apt-get update -qq >>"$log" 2>&1 || true
    done
    [ "$ok" -eq 1 ] || fail "cannot fetch the source package $pkg"
    dir=$(find "$src" -maxdepth 1 -mindepth 1 -type d -name "$2" | head -n 1)
    [ -n "$dir" ] || fail "source package $pkg unpacked into an unexpected folder"
  fi
  echo "$dir"
}

# source_version <package>: the version of the source package unpacked into $src (from its .dsc).
source_version() {
  local dsc
  dsc=$(find "$src" -maxdepth 1 -name "$1_*.dsc" | sort -V | tail -n 1)
  [ -n "$dsc" ] && sed -n 's/^Version: //p' "$dsc" | head -n 1
}

echo "deps: building the outside libraries into $cache"

# onig.dll: Oniguruma's own CMake build with the cross toolchain, libgcc linked in.
if [ ! -f "$win/onig.dll" ]; then
  onig=$(fetch libonig 'libonig-*')
  cmake -S "$onig" -B "$cache/build-onig" -G Ninja -Wno-dev \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" -DCMAKE_BUILD_TYPE=Release \
    -DBUILD_SHARED_LIBS=ON -DBUILD_TEST=OFF -DINSTALL_DOCUMENTATION=OFF \
    -DCMAKE_SHARED_LINKER_FLAGS="-static-libgcc" >>"$log" 2>&1 || fail "configuring libonig failed"
  cmake --build "$cache/build-onig" -j "$jobs" >>"$log" 2>&1 || fail "building libonig failed"
  dll=$(find "$cache/build-onig" -maxdepth 1 -name '*onig*.dll' | head -n 1)
  [ -n "$dll" ] || fail "libonig built no DLL"
  cp "$dll" "$win/onig.dll"
fi

# Onigmo: Debian packages it only inside Ruby, so its engine files are compiled on their own,
# without Ruby: a small config.h, no st hash library (the name table falls back to its own list),
# and the version and copyright functions that Ruby leaves out.
build_onigmo() { # <compiler> <output> <link flags...>
  local cc=$1 output=$2; shift 2
  local ruby work
  ruby=$(fetch ruby3.1 'ruby3.1-*')
  work="$cache/onigmo-src"
  rm -rf "$work"
  mkdir -p "$work/enc/unicode"
  local f
  for f in regcomp.c regexec.c regparse.c regenc.c regerror.c regsyntax.c regint.h regparse.h regenc.h \
           enc/unicode.c enc/utf_16le.c enc/ascii.c enc/us_ascii.c enc/utf_8.c enc/iso_8859.h; do
    cp "$ruby/$f" "$work/$f"
  done
  cp "$ruby/include/ruby/onigmo.h" "$work/onigmo.h"
  cp "$ruby"/enc/unicode/*/casefold.h "$ruby"/enc/unicode/*/name2ctype.h "$work/enc/unicode/"
  # Without Ruby's st.c the named-group table uses Onigmo's built-in list instead of a hash.
  sed -i 's/^#define USE_ST_LIBRARY$//' "$work/regint.h"
  # Ruby always builds with st, so the list-based name table lacks its renumbering function.
  cat >>"$work/regparse.c" <<'EOF'

#if defined(USE_NAMED_GROUP) && !defined(USE_ST_LIBRARY)
extern int
onig_renumber_name_table(regex_t* reg, GroupNumRemap* map)
{
  NameTable* t = (NameTable* )reg->name_table;
  int i, j;

  if (IS_NOT_NULL(t)) {
    for (i = 0; i < t->num; i++) {
      NameEntry* e = &(t->e[i]);
      if (e->back_num > 1) {
        for (j = 0; j < e->back_num; j++)
          e->back_refs[j] = map[e->back_refs[j]].new_val;
      }
      else if (e->back_num == 1) {
        e->back_ref1 = map[e->back_ref1].new_val;
      }
    }
  }
  return 0;
}
#endif
EOF
  # A limit on the steps of one search: outside Ruby the matcher's interrupt check (at each jump
  # back in the matching loop) is empty; here it counts the steps of the calling thread's search
  # and ends it with an error once a limit set through onig_set_match_step_limit is passed.
  sed -i 's|^# define CHECK_INTERRUPT_IN_MATCH_AT$|extern int onig_match_step_limit_hit(void);\n# define CHECK_INTERRUPT_IN_MATCH_AT do { if (onig_match_step_limit_hit()) { best_len = ONIGERR_MATCH_STACK_LIMIT_OVER; goto finish; } } while (0)|' "$work/regint.h"
  grep -q onig_match_step_limit_hit "$work/regint.h" || fail "Onigmo's step check was not found"
  cat >"$work/config.h" <<'EOF'
/* Configuration for building Onigmo on its own (no autoconf run). */
#define PACKAGE "onigmo"
#define PACKAGE_VERSION "6.1.3"
#define HAVE_STDARG_PROTOTYPES 1
#define HAVE_STDLIB_H 1
#define HAVE_STRING_H 1
#define HAVE_STDINT_H 1
#define HAVE_INTTYPES_H 1
#define HAVE_SYS_TYPES_H 1
#define STDC_HEADERS 1
#define SIZEOF_INT 4
#define SIZEOF_SHORT 2
#define SIZEOF_LONG_LONG 8
#define SIZEOF_VOIDP 8
#define SIZEOF_SIZE_T 8
/* The threaded matcher loop uses these GNU C forms, which Ruby's headers would define. */
#define RB_GNUC_EXTENSION __extension__
#define RB_GNUC_EXTENSION_BLOCK(x) __extension__ ({ x; })
#define UNREACHABLE_RETURN(val) return (val)
#ifdef _WIN32
# define SIZEOF_LONG 4
#else
# define SIZEOF_LONG 8
# define HAVE_ALLOCA_H 1
#endif
EOF
  cat >"$work/st.h" <<'EOF'
/* The st hash library is not used in this build; regint.h only needs its key types. */
#include <stdint.h>
typedef uintptr_t st_data_t;
typedef st_data_t st_index_t;
EOF
  cat >"$work/regversion.c" <<'EOF'
/* Version and copyright of this Onigmo build. */
#include "regint.h"
#include <stdio.h>

const char* onig_version(void)
{
  static char s[12];
  snprintf(s, sizeof(s), "%d.%d.%d", ONIGMO_VERSION_MAJOR, ONIGMO_VERSION_MINOR, ONIGMO_VERSION_TEENY);
  return s;
}

/* The step limit of the calling thread's searches (0: none); setting it starts the count again. */
static __thread unsigned long step_limit, steps;

void onig_set_match_step_limit(unsigned long limit)
{
  step_limit = limit;
  steps = 0;
}

int onig_match_step_limit_hit(void)
{
  return step_limit != 0 && ++steps > step_limit;
}

const char* onig_copyright(void)
{
  static char s[80];
  snprintf(s, sizeof(s), "Onigmo %d.%d.%d : Copyright (C) 2002-2018 K.Kosako, K.Takata",
           ONIGMO_VERSION_MAJOR, ONIGMO_VERSION_MINOR, ONIGMO_VERSION_TEENY);
  return s;
}
EOF
  (cd "$work" && "$cc" -O2 -shared -fPIC -w -I. -Ienc/unicode -o "$output" \
     regcomp.c regexec.c regparse.c regenc.c regerror.c regsyntax.c regversion.c \
     enc/unicode.c enc/utf_16le.c enc/ascii.c enc/us_ascii.c enc/utf_8.c "$@") >>"$log" 2>&1 ||
    fail "building $(basename "$output") failed"
}

# -static: the thread-local step count needs winpthread, linked in rather than shipped.
[ -f "$win/onigmo.dll" ] || build_onigmo x86_64-w64-mingw32-gcc-posix "$win/onigmo.dll" -static-libgcc -static
[ -f "$native/libonigmo.so" ] || build_onigmo gcc "$native/libonigmo.so"

# libhunspell.dll: the library's sources compiled on their own (its autotools build is not needed
# for the C interface), with the C++ runtime linked in.
if [ ! -f "$win/libhunspell.dll" ]; then
  hunspell=$(fetch hunspell 'hunspell-*')
  (cd "$hunspell/src/hunspell" && x86_64-w64-mingw32-g++-posix -O2 -shared -w -DBUILDING_LIBHUNSPELL \
     -o "$win/libhunspell.dll" affentry.cxx affixmgr.cxx csutil.cxx filemgr.cxx hashmgr.cxx hunspell.cxx \
     hunzip.cxx phonet.cxx replist.cxx suggestmgr.cxx -static -static-libgcc -static-libstdc++) >>"$log" 2>&1 ||
    fail "building libhunspell.dll failed"
fi

# migemo.dll: cmigemo's library sources with its own export list.
if [ ! -f "$win/migemo.dll" ]; then
  cmigemo=$(fetch cmigemo 'cmigemo-*')
  (cd "$cmigemo/src" && x86_64-w64-mingw32-gcc-posix -O2 -shared -w -o "$win/migemo.dll" \
     charset.c filename.c migemo.c mnode.c romaji.c rxgen.c wordbuf.c wordlist.c migemo.def -static-libgcc) \
    >>"$log" 2>&1 || fail "building migemo.dll failed"
fi

# PCRE2 for the preview plug-in's regular expressions: the 16-bit library (UTF-16 subjects, as the
# plug-in's strings are) built static with PCRE2's own CMake build, for the cross toolchain and
# natively, and linked into Vistel.dll and the native tests. No JIT: the patterns are small.
build_pcre2() { # <output folder> <cmake arguments...>
  local out=$1; shift
  local pcre2 work
  pcre2=$(fetch pcre2 'pcre2-*')
  work="$cache/build-pcre2-$(basename "$(dirname "$out")")"
  rm -rf "$work"
  cmake -S "$pcre2" -B "$work" -G Ninja -Wno-dev -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$out" \
    -DBUILD_SHARED_LIBS=OFF -DBUILD_STATIC_LIBS=ON -DPCRE2_BUILD_PCRE2_8=OFF -DPCRE2_BUILD_PCRE2_16=ON \
    -DPCRE2_BUILD_PCRE2_32=OFF -DPCRE2_SUPPORT_JIT=OFF -DPCRE2_BUILD_PCRE2GREP=OFF -DPCRE2_BUILD_TESTS=OFF \
    -DPCRE2_SUPPORT_LIBBZ2=OFF -DPCRE2_SUPPORT_LIBZ=OFF -DPCRE2_SUPPORT_LIBEDIT=OFF \
    -DPCRE2_SUPPORT_LIBREADLINE=OFF -DCMAKE_POSITION_INDEPENDENT_CODE=ON "$@" >>"$log" 2>&1 ||
    fail "configuring pcre2 failed"
  cmake --build "$work" -j "$jobs" >>"$log" 2>&1 || fail "building pcre2 failed"
  cmake --install "$work" >>"$log" 2>&1 || fail "installing pcre2 failed"
  [ -f "$out/lib/libpcre2-16.a" ] || fail "pcre2 built no libpcre2-16.a"
  # Its licence travels with the plug-in that links it; copied last, it marks a finished build.
  cp "$pcre2/LICENCE" "$out/LICENCE"
  rm -rf "$work"
}

[ -f "$win/pcre2/LICENCE" ] ||
  build_pcre2 "$win/pcre2" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake"
[ -f "$native/pcre2/LICENCE" ] || build_pcre2 "$native/pcre2"

# tidy.dll: HTML Tidy's own CMake build (tidy-html5) with the cross toolchain; only the shared
# library is kept, its C runtime helpers linked in.
build_tidy() {
  [ -f "$win/tidy.dll" ] && return 0
  local tidy dll
  tidy=$(fetch tidy-html5 'tidy-html5-*')
  cmake -S "$tidy" -B "$cache/build-tidy" -G Ninja -Wno-dev \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" -DCMAKE_BUILD_TYPE=Release \
    -DBUILD_SHARED_LIB=ON -DSUPPORT_CONSOLE_APP=OFF -DBUILD_TAB2SPACE=OFF -DBUILD_SAMPLE_CODE=OFF \
    -DCMAKE_SHARED_LINKER_FLAGS="-static-libgcc" >>"$log" 2>&1 || fail "configuring tidy-html5 failed"
  cmake --build "$cache/build-tidy" -j "${VESK_JOBS:-$jobs}" --target tidy-share >>"$log" 2>&1 || fail "building tidy.dll failed"
  dll=$(find "$cache/build-tidy" -maxdepth 1 -name '*tidy*.dll' | head -n 1)
  [ -n "$dll" ] || fail "tidy-html5 built no DLL"
  cp "$dll" "$win/tidy.dll"
}
build_tidy

# versions.txt: the source package and version of each library, a line marked "older" for a source
# older than the newest listed; and the notices of each source, which dist/Vesk ships.
write_versions() {
  local globs=('libonig-*' 'ruby3.1-*' 'hunspell-*' 'cmigemo-*' 'pcre2-*' 'tidy-html5-*')
  local what=('onig.dll (Oniguruma)' 'onigmo.dll (Onigmo, as carried in Ruby'"'"'s sources)'
              'libhunspell.dll (Hunspell)' 'migemo.dll (C/Migemo)' 'Plugins/Vistel.dll (PCRE2, linked in)'
              'tidy.dll (HTML Tidy)')
  # The notices go under the library's own name; PCRE2's own licence already travels with Vistel.dll.
  local notice=(Oniguruma Onigmo Hunspell C-Migemo '' HTML-Tidy)
  local i pkg dir v n out="$win/versions.txt.tmp"
  {
    echo "Outside libraries of Vesk, each built from a Debian source package (name and version):"
    echo
  } >"$out"
  for i in "${!sources[@]}"; do
    pkg=${sources[$i]}
    dir=$(fetch "$pkg" "${globs[$i]}")
    v=$(source_version "$pkg")
    [ -n "$v" ] || fail "no version found for the source package $pkg"
    printf '%-50s %s %s\n' "${what[$i]}" "$pkg" "$v" >>"$out"
    n=$(newest "$pkg")
    if [ -n "$n" ] && [ "$n" != "$v" ] && [ "$(printf '%s\n%s\n' "$v" "$n" | sort -V | tail -n 1)" = "$n" ]; then
      echo "# older: $pkg $v was built; the newest source, $n, could not be fetched" >>"$out"
    fi
    mkdir -p "$win/licences"
    [ -z "${notice[$i]}" ] || cp "$dir/debian/copyright" "$win/licences/${notice[$i]}.txt"
  done
  if grep -q '^# older: ' "$out"; then
    {
      echo
      echo "A line marked \"older\": the package sources listed a newer revision of that source package"
      echo "(usually a security update), but its files could not be downloaded when these libraries were"
      echo "built, so the library beside the mark was built from the older revision named there. It is"
      echo "that revision's code, tested as shipped, without what the newer revision changed. A build"
      echo "on a machine that can download the newer revision builds that one instead."
    } >>"$out"
  fi
  mv "$out" "$win/versions.txt"
}
write_versions
warn_fallbacks

all_there || fail "a library is missing after the build"
[ -z "$store" ] || store="$store_root/$(store_key)" # the deb-src entries may be new since the look-up
if [ -n "$store" ]; then
  # Written whole under a temporary name, then renamed: a store is either complete or absent.
  rm -rf "$store.tmp.$$" && mkdir -p "$store.tmp.$$" &&
    cp -a "$win" "$native" "$store.tmp.$$/" && touch "$store.tmp.$$/complete" &&
    { [ -d "$store" ] && rm -rf "$store.tmp.$$" || mv "$store.tmp.$$" "$store"; } ||
    echo "deps: could not keep the libraries in $store (not needed)" >&2
fi
echo "deps: done"
