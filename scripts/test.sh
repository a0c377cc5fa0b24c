#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test:
#   - unit tests of the Linux Debug build under AddressSanitizer and UBSan, and again
#     under ThreadSanitizer,
#   - unit tests of the x64 and x86 Windows builds under wine,
#   - fuzzers for a few seconds each (when fuzz targets exist),
#   - end-to-end tests: tarvo-host of each build against its plug-in, renders compared.
# Exits non-zero when anything fails. The output ends with ctest's summary of each suite.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
export TARVO_BUILD_ROOT=${TARVO_BUILD_ROOT:-$root/build}
build_root=$TARVO_BUILD_ROOT
jobs=${TARVO_JOBS:-$(nproc)}
logs=$build_root/logs
start=$SECONDS

if [ "${TARVO_SKIP_SETUP:-0}" != 1 ]; then
  "$root/scripts/setup.sh"
fi
mkdir -p "$logs"

# --- wine: a prefix inside the build folder, booted once --------------------------------
export WINEPREFIX=$build_root/wineprefix
export WINEDEBUG=-all
# No Mono or Gecko installer prompts while booting a prefix.
export WINEDLLOVERRIDES="mscoree=;mshtml="
wine_prefix_ready() {
  # A prefix booted before wine32 was installed cannot run 32-bit programs.
  [ -f "$WINEPREFIX/system.reg" ] && [ -f "$WINEPREFIX/drive_c/windows/syswow64/kernel32.dll" ]
}
boot_wine_prefix() {
  if wine_prefix_ready; then return 0; fi
  rm -rf "$WINEPREFIX"
  wineboot -i </dev/null && wineserver -w </dev/null
  wine_prefix_ready
}
boot_wine_prefix >"$logs/wineprefix.log" 2>&1 &
boot_pid=$!

# --- builds ---------------------------------------------------------------------------
build_rc=0
"$root/scripts/build.sh" --tests --jobs "$jobs" linux-debug linux-tsan linux-x64 windows-x64 windows-x86 fuzz || build_rc=$?

if ! wait "$boot_pid"; then
  echo "test: booting the wine prefix failed:" >&2
  tail -n 30 "$logs/wineprefix.log" >&2
  exit 1
fi
if [ "$build_rc" -ne 0 ]; then
  echo "test: the build failed; no tests run" >&2
  exit "$build_rc"
fi

# --- test suites ------------------------------------------------------------------------
suites=()
failed=()
# The Linux unit suites get an X display of their own (Xvfb) when none is set, so that the
# editor's X11 window is tested (tests/e2e/editor-x11.sh starts one itself).
x_display=()
if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null 2>&1; then
  x_display=(xvfb-run -a)
fi
# run_suite <name> <ctest folder> [--serial] [--x-display] [ctest arguments...]
run_suite() {
  local name=$1 dir=$2 j=$jobs; shift 2
  local display=()
  if [ "${1:-}" = --serial ]; then j=1; shift; fi
  if [ "${1:-}" = --x-display ]; then display=("${x_display[@]}"); shift; fi
  echo
  echo "=== $name ($dir)"
  local rc
  set +e
  "${display[@]}" ctest --test-dir "$dir" --output-on-failure -j "$j" "$@" \
    </dev/null 2>&1 | tee "$logs/ctest-$name.log"
  rc=${PIPESTATUS[0]}
  set -e
  suites+=("$name")
  if [ "$rc" -ne 0 ]; then failed+=("$name"); fi
}

wine_started=0
stop_wine() {
  if [ "$wine_started" = 1 ]; then wineserver -k </dev/null >/dev/null 2>&1 || true; fi
}
trap stop_wine EXIT

run_suite linux-unit "$build_root/linux-debug" --x-display
run_suite linux-tsan-unit "$build_root/linux-tsan" --x-display

# Keep one wineserver warm for all Windows runs: start it, then one throw-away program,
# before ctest starts any (ctest starting the first wine process itself can hang).
(wineserver -p </dev/null >/dev/null 2>&1)
wine cmd /c exit </dev/null >/dev/null 2>&1
wine_started=1
# One test at a time: the Windows tests (and the plug-in loads of tarvo-host's tests) share
# the prefix's registry.
run_suite windows-x64-unit "$build_root/windows-x64" --serial
run_suite windows-x86-unit "$build_root/windows-x86" --serial

if [ -f "$build_root/fuzz/CTestTestfile.cmake" ]; then
  run_suite fuzz "$build_root/fuzz"
fi

# End-to-end tests: a ctest project of their own over the three dist builds.
cmake -S "$root/tests/e2e" -B "$build_root/e2e" \
  -DTARVO_ROOT="$root" -DTARVO_BUILD_ROOT="$build_root" -DTARVO_WINEPREFIX="$WINEPREFIX" \
  >"$logs/e2e-configure.log" 2>&1 || { cat "$logs/e2e-configure.log" >&2; failed+=(e2e-configure); }
if [ -f "$build_root/e2e/CTestTestfile.cmake" ]; then
  run_suite e2e "$build_root/e2e"
fi

stop_wine
wine_started=0

# --- summary: each suite's own ctest summary lines --------------------------------------
echo
echo "=== summary ($(( SECONDS - start )) s)"
for s in "${suites[@]}"; do
  echo "--- $s"
  log="$logs/ctest-$s.log"
  if grep -q 'tests passed, ' "$log"; then
    sed -n '/tests passed, /,$p' "$log"
  else
    grep -E 'No tests were found|Errors while running CTest' "$log" || tail -n 3 "$log"
  fi
done
if [ ${#failed[@]} -ne 0 ]; then
  echo "FAILED suites: ${failed[*]}" >&2
  exit 1
fi
