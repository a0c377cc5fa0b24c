#!/usr/bin/env bash
# editor-x11.sh <build>: the Linux editor in a host's X11 window. tarvo-x11host makes a
# window, opens the editor in it through the effect record, reads the picture back from the
# X server, clicks the filter type's "HP" cell and reads it again. Both pictures must equal
# tarvo-host's offscreen snapshot of the same state, and the click must have set "Filter
# Type" with one balanced edit gesture. What is no window, or no display at all, must make
# effEditOpen answer 0. Runs under Xvfb (started here when there is no display).
source "$(dirname "$0")/lib.sh"
if [ -z "${DISPLAY:-}" ] && [ "${TARVO_E2E_XVFB:-0}" != 1 ]; then
  command -v xvfb-run >/dev/null 2>&1 || { echo "e2e: skipped: no X display and no xvfb-run (scripts/setup.sh)"; exit 77; }
  TARVO_E2E_XVFB=1 exec xvfb-run -a bash "$0" "$@"
fi
use_build "$1"
x11host=$(find_built "$(dirname "$host")/.." tarvo-x11host)
[ -n "$x11host" ] || fail "tarvo-x11host of $build not found beside $host"
out=$TARVO_E2E_OUT/editor-x11-$build
mkdir -p "$out"

env -u DISPLAY "$x11host" "$plugin" --no-window || fail "$build: without a display the editor did not refuse to open"
"$x11host" "$plugin" --no-window || fail "$build: the editor opened in what is no window"

# The "HP" cell of the filter type selector (editor pixels).
"$x11host" "$plugin" "$out/opened.png" "$out/clicked.png" 244 71 >"$out/x11host.txt" ||
  { cat "$out/x11host.txt"; fail "$build: tarvo-x11host failed"; }
cat "$out/x11host.txt"
grep -qx 'changed 10 0.25' "$out/x11host.txt" || fail "$build: the click did not set Filter Type to HP12 (0.25)"
[ "$(grep -c '^changed ' "$out/x11host.txt")" = 1 ] || fail "$build: the click changed more than Filter Type"
grep -qx 'edits: 1 begin, 1 end' "$out/x11host.txt" || fail "$build: the click's edit gesture is not one begin and one end"

run_host snapshot "$plugin" "$out/snapshot-opened.png" >/dev/null || fail "$build: tarvo-host snapshot failed"
run_host snapshot "$plugin" "$out/snapshot-clicked.png" --param 10=0.25 >/dev/null ||
  fail "$build: tarvo-host snapshot --param 10=0.25 failed"
cmp -s "$out/opened.png" "$out/snapshot-opened.png" ||
  fail "$build: the window's picture differs from the offscreen snapshot ($out/opened.png, $out/snapshot-opened.png)"
cmp -s "$out/clicked.png" "$out/snapshot-clicked.png" ||
  fail "$build: after the click the window's picture differs from the snapshot ($out/clicked.png, $out/snapshot-clicked.png)"
! cmp -s "$out/opened.png" "$out/clicked.png" || fail "$build: the click changed nothing on the screen"
echo "e2e: $build editor in an X11 window ok"
