#!/usr/bin/env bash
# Installs what building and testing Tarvo needs on Debian 12, and nothing when all of it
# is present already (a prepared machine spends well under a second here).
# Runs as root, or through sudo when that is available.
set -euo pipefail

# Native build, unit tests, benchmarks, fuzzers, cross builds, wine for the Windows tests;
# libpng and zlib for the GUI kit (the Windows builds make their own static libpng from
# Debian's source package, which dpkg-dev unpacks), python3 for drawing the artwork;
# libX11 for the Linux editor's window, Xvfb for testing it (and the Windows windows).
packages=(
  cmake ninja-build make g++ binutils
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  libpng-dev zlib1g-dev dpkg-dev python3
  libx11-dev
  clang
  g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix libz-mingw-w64-dev
  wine wine64 wine32:i386
  xvfb xauth
  python3 dpkg-dev libpng-dev zlib1g-dev
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg -s "$p" 2>/dev/null | grep -q '^Status: install ok installed'; then
    missing+=("$p")
  fi
done
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# The libpng source for the Windows builds (kept outside the repository; nothing to do when
# it is there already).
fetch_libpng() {
  if [ -x "$root/scripts/build-libpng.sh" ]; then
    "$root/scripts/build-libpng.sh" fetch
  fi
}
if [ ${#missing[@]} -eq 0 ]; then
  fetch_libpng
  echo "setup: all build and test packages are installed"
  exit 0
fi
echo "setup: installing ${missing[*]}"

sudo=()
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then
    sudo=(sudo)
  else
    echo "setup: missing packages (${missing[*]}) and not root; run this script as root" >&2
    exit 1
  fi
fi

apt=("${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 -y -q)

# 32-bit Windows programs run on wine32, an i386 package.
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  "${sudo[@]}" dpkg --add-architecture i386
fi
"${apt[@]}" update
"${apt[@]}" install --no-install-recommends "${missing[@]}"
fetch_libpng
echo "setup: done"
