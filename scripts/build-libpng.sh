#!/usr/bin/env bash
# Builds a static libpng for a mingw-w64 target from Debian's libpng1.6 source package.
#
#   scripts/build-libpng.sh fetch                 only fetch the source (into the cache)
#   scripts/build-libpng.sh <toolchain file> <install prefix>
#
# The source is kept in $TARVO_LIBPNG_SOURCE (default ~/.cache/tarvo/libpng1.6), never in
# the repository; the library is built in <install prefix>/build and installed into
# <install prefix> (include/, lib/libpng16.a). zlib is the static one of libz-mingw-w64-dev.
# Nothing is done when the library is installed already.
set -euo pipefail

cache=${TARVO_LIBPNG_SOURCE:-${XDG_CACHE_HOME:-$HOME/.cache}/tarvo/libpng1.6}

fetch_source() {
  if [ -f "$cache/CMakeLists.txt" ]; then return 0; fi
  # Several build folders may configure at once: one fetch at a time.
  mkdir -p "$(dirname "$cache")"
  exec 9>"$(dirname "$cache")/.libpng-fetch.lock"
  flock 9
  if [ -f "$cache/CMakeLists.txt" ]; then return 0; fi
  local sudo=()
  if [ "$(id -u)" -ne 0 ] && command -v sudo >/dev/null 2>&1; then sudo=(sudo); fi
  local srclist=/etc/apt/sources.list.d/debian-src.sources
  if [ ! -f "$srclist" ] && ! grep -rqs '^Types:.*deb-src' /etc/apt/sources.list.d/ && ! grep -qs '^deb-src' /etc/apt/sources.list; then
    sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources | "${sudo[@]}" tee "$srclist" >/dev/null
    "${sudo[@]}" apt-get -o DPkg::Lock::Timeout=600 -q update >/dev/null
  fi
  local work
  work=$(mktemp -d)
  local ok=0
  # The newest version may be missing on the mirror: try the listed ones, newest first.
  for v in $(apt-cache showsrc libpng1.6 | sed -n 's/^Version: //p' | sort -rV | uniq); do
    if (cd "$work" && apt-get source -q --download-only "libpng1.6=$v" >/dev/null 2>&1 &&
        dpkg-source -x --skip-patches ./*.dsc src >/dev/null 2>&1); then
      ok=1
      break
    fi
    rm -rf "${work:?}"/*
  done
  if [ "$ok" != 1 ]; then
    echo "build-libpng: could not fetch the libpng1.6 source package" >&2
    rm -rf "$work"
    return 1
  fi
  mkdir -p "$(dirname "$cache")"
  rm -rf "$cache"
  mv "$work/src" "$cache"
  rm -rf "$work"
}

if [ "${1:-}" = fetch ]; then
  fetch_source
  exit 0
fi
if [ $# -ne 2 ]; then
  echo "usage: build-libpng.sh fetch | build-libpng.sh <toolchain file> <install prefix>" >&2
  exit 2
fi
toolchain=$1
prefix=$2
if [ -f "$prefix/lib/libpng16.a" ] && [ -f "$prefix/include/png.h" ]; then exit 0; fi
fetch_source
rm -rf "$prefix/build"
mkdir -p "$prefix"
cmake -S "$cache" -B "$prefix/build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
  -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF -DPNG_TOOLS=OFF \
  -DSKIP_INSTALL_PROGRAMS=ON -DSKIP_INSTALL_FILES=ON -DZLIB_USE_STATIC_LIBS=ON \
  -DCMAKE_POSITION_INDEPENDENT_CODE=ON >"$prefix/build.log" 2>&1 ||
  { tail -n 30 "$prefix/build.log" >&2; exit 1; }
cmake --build "$prefix/build" --parallel "${TARVO_JOBS:-8}" >>"$prefix/build.log" 2>&1 &&
cmake --install "$prefix/build" >>"$prefix/build.log" 2>&1 ||
  { tail -n 30 "$prefix/build.log" >&2; exit 1; }
