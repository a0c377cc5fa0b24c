#!/usr/bin/env bash
# Builds a static libpng from Debian's libpng1.6 source package.
#
#   scripts/build-libpng.sh fetch                 only fetch the sources (into the cache)
#   scripts/build-libpng.sh <toolchain file> <install prefix>    a mingw-w64 target
#   scripts/build-libpng.sh native <install prefix>              this system, position-
#                                                 independent, with a static zlib of its own
#
# The sources are kept in $TARVO_LIBPNG_SOURCE (default ~/.cache/tarvo/libpng1.6) and
# beside it (zlib), never in the repository; the libraries are built in <install
# prefix>/build and installed into <install prefix> (include/, lib/libpng16.a, lib/libz.a
# for native). The mingw builds use the static zlib of libz-mingw-w64-dev. Debian's own
# static libpng and zlib are not position-independent, so a plug-in (a shared library)
# cannot link them; the native build makes its own.
# Nothing is done when the library is installed already.
set -euo pipefail

cache=${TARVO_LIBPNG_SOURCE:-${XDG_CACHE_HOME:-$HOME/.cache}/tarvo/libpng1.6}
zcache=$(dirname "$cache")/zlib

# fetch_package <source package> <folder>
fetch_package() {
  local package=$1 cache=$2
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
  for v in $(apt-cache showsrc "$package" | sed -n 's/^Version: //p' | sort -rV | uniq); do
    if (cd "$work" && apt-get source -q --download-only "$package=$v" >/dev/null 2>&1 &&
        dpkg-source -x --skip-patches ./*.dsc src >/dev/null 2>&1); then
      ok=1
      break
    fi
    rm -rf "${work:?}"/*
  done
  if [ "$ok" != 1 ]; then
    echo "build-libpng: could not fetch the $package source package" >&2
    rm -rf "$work"
    return 1
  fi
  mkdir -p "$(dirname "$cache")"
  rm -rf "$cache"
  mv "$work/src" "$cache"
  rm -rf "$work"
}

fetch_source() {
  fetch_package libpng1.6 "$cache"
  fetch_package zlib "$zcache"
}

if [ "${1:-}" = fetch ]; then
  fetch_source
  exit 0
fi
if [ $# -ne 2 ]; then
  echo "usage: build-libpng.sh fetch | build-libpng.sh <toolchain file>|native <install prefix>" >&2
  exit 2
fi
toolchain=$1
prefix=$2
if [ -f "$prefix/lib/libpng16.a" ] && [ -f "$prefix/include/png.h" ]; then exit 0; fi
fetch_source
rm -rf "$prefix/build"
mkdir -p "$prefix"
toolchain_args=(-DCMAKE_TOOLCHAIN_FILE="$toolchain")
if [ "$toolchain" = native ]; then
  # zlib first, static and position-independent (its few C files compiled directly);
  # libpng then takes it from the prefix.
  mkdir -p "$prefix/build/zlib" "$prefix/lib" "$prefix/include"
  zconf="$zcache/zconf.h"
  [ -f "$zconf" ] || zconf="$zcache/zconf.h.included"
  cp "$zcache/zlib.h" "$prefix/include/zlib.h"
  cp "$zconf" "$prefix/include/zconf.h"
  objects=()
  for c in adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback inffast inflate inftrees trees uncompr zutil; do
    cc -O2 -fPIC -DHAVE_UNISTD_H -I"$prefix/include" -c "$zcache/$c.c" -o "$prefix/build/zlib/$c.o" >>"$prefix/build.log" 2>&1 ||
      { tail -n 30 "$prefix/build.log" >&2; exit 1; }
    objects+=("$prefix/build/zlib/$c.o")
  done
  rm -f "$prefix/lib/libz.a"
  ar rcs "$prefix/lib/libz.a" "${objects[@]}"
  toolchain_args=(-DZLIB_LIBRARY="$prefix/lib/libz.a" -DZLIB_INCLUDE_DIR="$prefix/include")
fi
cmake -S "$cache" -B "$prefix/build" "${toolchain_args[@]}" \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
  -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF -DPNG_TOOLS=OFF \
  -DSKIP_INSTALL_PROGRAMS=ON -DSKIP_INSTALL_FILES=ON -DZLIB_USE_STATIC_LIBS=ON \
  -DCMAKE_POSITION_INDEPENDENT_CODE=ON >>"$prefix/build.log" 2>&1 ||
  { tail -n 30 "$prefix/build.log" >&2; exit 1; }
cmake --build "$prefix/build" --parallel "${TARVO_JOBS:-8}" >>"$prefix/build.log" 2>&1 &&
cmake --install "$prefix/build" >>"$prefix/build.log" 2>&1 ||
  { tail -n 30 "$prefix/build.log" >&2; exit 1; }
