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
# Ardour 7 as a real host in the end-to-end tests (about 80 packages, 55 MB to fetch,
# 215 MB installed). Optional: when it cannot be installed that test is skipped.
optional=(ardour)

installed() { dpkg -s "$1" 2>/dev/null | grep -q '^Status: install ok installed'; }
missing=()
for p in "${packages[@]}"; do
  installed "$p" || missing+=("$p")
done
missing_optional=()
for p in "${optional[@]}"; do
  installed "$p" || missing_optional+=("$p")
done
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# The libpng source for the Windows builds (kept outside the repository; nothing to do when
# it is there already).
fetch_libpng() {
  if [ -x "$root/scripts/build-libpng.sh" ]; then
    "$root/scripts/build-libpng.sh" fetch
  fi
}
if [ ${#missing[@]} -eq 0 ] && [ ${#missing_optional[@]} -eq 0 ]; then
  fetch_libpng
  echo "setup: all build and test packages are installed"
  exit 0
fi
echo "setup: installing ${missing[*]} ${missing_optional[*]}"

sudo=()
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then
    sudo=(sudo)
  elif [ ${#missing[@]} -eq 0 ]; then
    echo "setup: ${missing_optional[*]} not installed and not root; the tests that need it will be skipped" >&2
    fetch_libpng
    exit 0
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
if [ ${#missing[@]} -gt 0 ]; then
  "${apt[@]}" install --no-install-recommends "${missing[@]}"
fi
if [ ${#missing_optional[@]} -gt 0 ]; then
  "${apt[@]}" install --no-install-recommends "${missing_optional[@]}" ||
    echo "setup: could not install ${missing_optional[*]}; the tests that need it will be skipped" >&2
fi
fetch_libpng
echo "setup: done"
