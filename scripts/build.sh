#!/usr/bin/env bash
# Configures and builds Tarvo's build folders, the independent ones in parallel.
#
#   scripts/build.sh [--tests] [--jobs N] [BUILD...]
#
# BUILD is any of
#   linux-x64     Release: dist/linux-x64/libtarvo.so, tarvo-host, wavcmp, tarvo-bench
#   windows-x64   Release cross build: dist/windows-x64/Tarvo.dll, tarvo-host.exe
#   windows-x86   Release cross build: dist/windows-x86/Tarvo.dll, tarvo-host.exe
#   linux-debug   Debug with AddressSanitizer and UndefinedBehaviorSanitizer (unit tests)
#   linux-tsan    Debug with ThreadSanitizer (unit tests)
#   fuzz          clang with libFuzzer (only when fuzz/*.cpp exist)
# Default: the three dist builds. --tests also builds the unit tests of the Windows builds.
# Build folders live in build/<BUILD> (TARVO_BUILD_ROOT overrides), logs in build/logs/.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build_root=${TARVO_BUILD_ROOT:-$root/build}
jobs=${TARVO_JOBS:-$(nproc)}
tests=OFF
builds=()
while [ $# -gt 0 ]; do
  case "$1" in
    --tests) tests=ON ;;
    --jobs) jobs=$2; shift ;;
    linux-x64|windows-x64|windows-x86|linux-debug|linux-tsan|fuzz) builds+=("$1") ;;
    *) echo "build.sh: unknown argument $1" >&2; exit 2 ;;
  esac
  shift
done
[ ${#builds[@]} -gt 0 ] || builds=(linux-x64 windows-x64 windows-x86)

generator=()
if command -v ninja >/dev/null 2>&1; then generator=(-G Ninja); fi

configure_args() {
  case "$1" in
    linux-x64)
      echo "-DCMAKE_BUILD_TYPE=Release -DTARVO_BUILD_TESTS=OFF -DTARVO_BUILD_BENCHMARKS=ON" \
           "-DTARVO_DIST_DIR=$root/dist/linux-x64" ;;
    windows-x64)
      echo "-DCMAKE_BUILD_TYPE=Release -DTARVO_BUILD_TESTS=$tests" \
           "-DCMAKE_TOOLCHAIN_FILE=$root/cmake/toolchain-mingw-x86_64.cmake" \
           "-DTARVO_DIST_DIR=$root/dist/windows-x64" ;;
    windows-x86)
      echo "-DCMAKE_BUILD_TYPE=Release -DTARVO_BUILD_TESTS=$tests" \
           "-DCMAKE_TOOLCHAIN_FILE=$root/cmake/toolchain-mingw-i686.cmake" \
           "-DTARVO_DIST_DIR=$root/dist/windows-x86" ;;
    linux-debug)
      echo "-DCMAKE_BUILD_TYPE=Debug -DTARVO_SANITIZE=ON -DTARVO_BUILD_TESTS=ON" \
           "-DTARVO_DIST_DIR=$build_root/linux-debug/dist" ;;
    linux-tsan)
      echo "-DCMAKE_BUILD_TYPE=Debug -DTARVO_SANITIZE_THREAD=ON -DTARVO_BUILD_TESTS=ON" \
           "-DTARVO_DIST_DIR=$build_root/linux-tsan/dist" ;;
    fuzz)
      echo "-DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++" \
           "-DTARVO_BUILD_FUZZERS=ON -DTARVO_BUILD_TESTS=OFF -DTARVO_DIST_DIR=$build_root/fuzz/dist" ;;
  esac
}

# Each build gets a share of the jobs; twice the core count in total keeps the cores busy
# while some builds link or configure.
per_build=$(( (2 * jobs + ${#builds[@]} - 1) / ${#builds[@]} ))
[ "$per_build" -ge 2 ] || per_build=2

mkdir -p "$build_root/logs"

build_one() {
  local name=$1 dir="$build_root/$1" log="$build_root/logs/$1.log"
  local gen=("${generator[@]}")
  # A folder keeps the generator it was first configured with.
  if [ -f "$dir/CMakeCache.txt" ]; then gen=(); fi
  local began=$SECONDS rc=0
  # shellcheck disable=SC2046
  {
    cmake -S "$root" -B "$dir" "${gen[@]}" $(configure_args "$name") &&
    cmake --build "$dir" --parallel "$per_build"
  } >"$log" 2>&1 || rc=$?
  echo "$(( SECONDS - began ))" >"$build_root/logs/$name.seconds"
  return $rc
}

start=$SECONDS
declare -A pids
for b in "${builds[@]}"; do
  if [ "$b" = fuzz ] && ! compgen -G "$root/fuzz/*.cpp" >/dev/null; then
    echo "build: fuzz skipped (no fuzz targets in fuzz/)"
    continue
  fi
  build_one "$b" & pids[$b]=$!
done

failed=()
for b in "${!pids[@]}"; do
  if wait "${pids[$b]}"; then
    warnings=$(grep -c 'warning:' "$build_root/logs/$b.log" || true)
    if [ "$warnings" -gt 0 ]; then
      echo "build: $b ok ($(cat "$build_root/logs/$b.seconds") s), $warnings compiler warnings (see $build_root/logs/$b.log):"
      grep 'warning:' "$build_root/logs/$b.log" | sort -u | head -20
    else
      echo "build: $b ok ($(cat "$build_root/logs/$b.seconds") s)"
    fi
  else
    failed+=("$b")
  fi
done
for b in "${failed[@]}"; do
  echo "build: $b FAILED; the end of build/logs/$b.log:" >&2
  grep -E 'error|Error|FAILED|undefined reference' "$build_root/logs/$b.log" | head -40 >&2 || true
  echo "----" >&2
  tail -n 30 "$build_root/logs/$b.log" >&2
done
echo "build: $(( SECONDS - start )) s for ${!pids[*]}"
[ ${#failed[@]} -eq 0 ]
