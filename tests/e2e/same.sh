#!/usr/bin/env bash
# same.sh info: the three builds print the same identity (paths aside).
# same.sh <name> <wavcmp diff options...>: the three builds' renders <name> agree.
source "$(dirname "$0")/lib.sh"
name=$1
shift
builds=(linux-x64 windows-x64 windows-x86)
if [ "$name" = info ]; then
  for b in "${builds[@]}"; do
    [ -f "$TARVO_E2E_OUT/info-$b.txt" ] || fail "info of $b missing"
    # Lines naming the library file differ by build.
    grep -Ev 'libtarvo\.so|Tarvo\.dll' "$TARVO_E2E_OUT/info-$b.txt" \
      >"$TARVO_E2E_OUT/info-$b.norm"
  done
  for b in windows-x64 windows-x86; do
    diff -u "$TARVO_E2E_OUT/info-linux-x64.norm" "$TARVO_E2E_OUT/info-$b.norm" ||
      fail "linux-x64 and $b print different info"
  done
  echo "e2e: the three builds print the same info"
  exit 0
fi
wavcmp=$(wavcmp_tool)
for b in windows-x64 windows-x86; do
  "$wavcmp" diff "$TARVO_E2E_OUT/$name-linux-x64.wav" "$TARVO_E2E_OUT/$name-$b.wav" "$@" ||
    fail "$name: linux-x64 and $b differ"
done
"$wavcmp" diff "$TARVO_E2E_OUT/$name-windows-x64.wav" "$TARVO_E2E_OUT/$name-windows-x86.wav" "$@" ||
  fail "$name: windows-x64 and windows-x86 differ"
