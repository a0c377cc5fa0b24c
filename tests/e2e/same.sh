#!/usr/bin/env bash
# same.sh info: the builds print the same identity (paths aside).
# same.sh <name> <wavcmp diff options...>: the builds' renders <name> agree.
# The builds: $TARVO_E2E_COMPARE (space-separated), by default the three dist builds; each
# is compared with the first, and the two Windows builds with each other.
source "$(dirname "$0")/lib.sh"
name=$1
shift
read -r -a builds <<<"${TARVO_E2E_COMPARE:-linux-x64 windows-x64 windows-x86}"
first=${builds[0]}
if [ "$name" = info ]; then
  for b in "${builds[@]}"; do
    [ -f "$TARVO_E2E_OUT/info-$b.txt" ] || fail "info of $b missing"
    # Lines naming the library file differ by build.
    grep -Ev 'libtarvo\.so|Tarvo\.dll' "$TARVO_E2E_OUT/info-$b.txt" \
      >"$TARVO_E2E_OUT/info-$b.norm"
  done
  for b in "${builds[@]:1}"; do
    diff -u "$TARVO_E2E_OUT/info-$first.norm" "$TARVO_E2E_OUT/info-$b.norm" ||
      fail "$first and $b print different info"
  done
  echo "e2e: ${builds[*]} print the same info"
  exit 0
fi
wavcmp=$(wavcmp_tool)
pairs=()
for b in "${builds[@]:1}"; do pairs+=("$first:$b"); done
pairs+=("windows-x64:windows-x86")
for pair in "${pairs[@]}"; do
  a=${pair%%:*} b=${pair#*:}
  "$wavcmp" diff "$TARVO_E2E_OUT/$name-$a.wav" "$TARVO_E2E_OUT/$name-$b.wav" "$@" ||
    fail "$name: $a and $b differ"
done
