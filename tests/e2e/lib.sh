# Shared by the end-to-end test scripts (sourced). Environment from tests/e2e/CMakeLists.txt:
# TARVO_ROOT, TARVO_BUILD_ROOT, TARVO_E2E_OUT, WINEPREFIX.
set -euo pipefail

fail() {
  echo "e2e: FAIL: $*" >&2
  exit 1
}

: "${TARVO_ROOT:?}" "${TARVO_BUILD_ROOT:?}" "${TARVO_E2E_OUT:?}"

# find_built <build folder> <file name>: the file in <folder>/bin, else anywhere below it.
find_built() {
  local dir=$1 name=$2
  if [ -f "$dir/bin/$name" ]; then
    echo "$dir/bin/$name"
    return
  fi
  find "$dir" -name "$name" -type f -not -path '*/CMakeFiles/*' 2>/dev/null | head -n 1
}

# use_build <build>: sets host, plugin and runner (wine for the Windows builds).
use_build() {
  build=$1
  local dir=$TARVO_BUILD_ROOT/$build
  case "$build" in
    linux-x64)
      host=$(find_built "$dir" tarvo-host)
      plugin=$TARVO_ROOT/dist/linux-x64/libtarvo.so
      runner=() ;;
    linux-asan)
      # The Debug build with AddressSanitizer and UBSan: host and plug-in both instrumented.
      dir=$TARVO_BUILD_ROOT/linux-debug
      host=$(find_built "$dir" tarvo-host)
      plugin=$dir/dist/libtarvo.so
      runner=() ;;
    windows-x64|windows-x86)
      host=$(find_built "$dir" tarvo-host.exe)
      plugin=$TARVO_ROOT/dist/$build/Tarvo.dll
      runner=(wine) ;;
    *) fail "unknown build $build" ;;
  esac
  [ -n "$host" ] || fail "tarvo-host of $build not found in $dir (scripts/build.sh $build)"
  [ -f "$plugin" ] || fail "plug-in of $build missing: $plugin (scripts/build.sh $build)"
  if [ ${#runner[@]} -gt 0 ] && ! command -v wine >/dev/null 2>&1; then
    fail "wine is not installed (scripts/setup.sh)"
  fi
}

# host_path <unix path>: the path as the build's tarvo-host sees it (wine: drive Z: is /).
host_path() {
  if [ ${#runner[@]} -gt 0 ]; then
    local p=$1
    echo "Z:${p//\//\\}"
  else
    echo "$1"
  fi
}

# run_host <arguments...>: runs the build's tarvo-host with no input.
# Under wine, a start that fails before the program runs (wine's loader falls back to its
# shell launcher, "ShellExecuteEx failed", seen on a heavily loaded machine) is tried once
# more; the program's own failures are not.
run_host() {
  if [ ${#runner[@]} -eq 0 ]; then
    "$host" "$@" </dev/null
    return
  fi
  local err rc=0
  err=$(mktemp)
  "${runner[@]}" "$host" "$@" </dev/null 2>"$err" || rc=$?
  if [ "$rc" -ne 0 ] && grep -q 'ShellExecuteEx failed' "$err"; then
    echo "e2e: wine could not start $(basename "$host") (status $rc); trying once more" >&2
    rc=0
    "${runner[@]}" "$host" "$@" </dev/null 2>"$err" || rc=$?
  fi
  cat "$err" >&2
  rm -f "$err"
  return "$rc"
}

wavcmp_tool() {
  local w
  w=$(find_built "$TARVO_BUILD_ROOT/linux-x64" wavcmp)
  [ -n "$w" ] || fail "wavcmp not found in $TARVO_BUILD_ROOT/linux-x64 (scripts/build.sh linux-x64)"
  echo "$w"
}
