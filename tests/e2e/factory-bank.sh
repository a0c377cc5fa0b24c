#!/usr/bin/env bash
# factory-bank.sh <build>: a fresh machine (a settings store nobody used, and under wine a
# registry key of its own) opens the build's plug-in from its dist folder. The factory
# bank beside it ("Tarvo 3 Banks/TarvoFREE") fills the host's program list with its names
# in name order, the first of them is the current program, and the first program file is
# what the plug-in plays before any chunk arrives: its render equals the render of that
# file's chunk and differs from the render of a fresh program.
source "$(dirname "$0")/lib.sh"
use_build "$1"
bank="$(dirname "$plugin")/Tarvo 3 Banks/TarvoFREE"
[ -d "$bank" ] || fail "$build: no factory bank beside the plug-in: $bank"
mapfile -t titles < <(cd "$bank" && ls -- *.fxp | sed 's/\.fxp$//' | LC_ALL=C sort -f)
[ "${#titles[@]}" -ge 12 ] || fail "$build: the factory bank holds only ${#titles[@]} programs"
out=$TARVO_E2E_OUT/factory-bank-$build
rm -rf "$out"
mkdir -p "$out"

# fresh <name> <tarvo-host arguments...>: tarvo-host on a machine where nothing was stored.
fresh() {
  local name=$1 rc=0
  shift
  mkdir -p "$out/$name-home"
  TARVO_REGISTRY_DIR=$out/$name-home TARVO_REGISTRY_TEST_KEY=e2e-bank-$build-$name-$$ \
    run_host "$@" || rc=$?
  if [ ${#runner[@]} -gt 0 ]; then
    "${runner[@]}" reg delete "HKCU\\Software\\Vostrem\\e2e-bank-$build-$name-$$" /f \
      </dev/null >/dev/null 2>&1 || true
  fi
  return "$rc"
}

# The program list and the current program's name, as the host reads them.
fresh info info "$(host_path "$plugin")" | tr -d '\r' >"$out/info.txt" ||
  fail "$build: tarvo-host info failed"
for i in "${!titles[@]}"; do
  grep -Eq "^ +$i  ${titles[$i]}\$" "$out/info.txt" ||
    fail "$build: program $i is not listed as \"${titles[$i]}\": $(grep -E "^ +$i  " "$out/info.txt" | head -n 1)"
done
n=${#titles[@]}
grep -Eq "^ +$n  unknown\$" "$out/info.txt" || fail "$build: the list goes on after the bank's $n programs"
grep -qx "current program name: ${titles[0]}" "$out/info.txt" ||
  fail "$build: the current program is not \"${titles[0]}\": $(grep 'current program name' "$out/info.txt")"

# What plays: the plug-in as it starts, the first file's chunk, and a fresh program.
first=$bank/${titles[0]}.fxp
tail -c +61 "$first" >"$out/first.chunk"
# A fresh program: the plug-in copied alone, without a bank beside it.
mkdir -p "$out/alone"
cp "$plugin" "$out/alone/"
alone=$out/alone/$(basename "$plugin")
fresh default chunk save "$(host_path "$alone")" "$(host_path "$out/default.chunk")" --program >/dev/null ||
  fail "$build: no fresh program chunk"
phrase=(--notes "0:48:100:0.5,0.25:55:90:0.5,0.5:60:80:0.75" --seconds 1.5 --block 512 --rate 44100)
fresh start render "$(host_path "$plugin")" "$(host_path "$out/start.wav")" "${phrase[@]}" ||
  fail "$build: render failed"
fresh first render "$(host_path "$plugin")" "$(host_path "$out/first.wav")" "${phrase[@]}" \
  --chunk "$(host_path "$out/first.chunk")" --program || fail "$build: the first program's chunk was refused"
fresh plain render "$(host_path "$plugin")" "$(host_path "$out/plain.wav")" "${phrase[@]}" \
  --chunk "$(host_path "$out/default.chunk")" --program || fail "$build: the fresh program's chunk was refused"
wavcmp=$(wavcmp_tool)
"$wavcmp" info "$out/start.wav" --min-peak-db -60 || fail "$build: the first program is silent"
"$wavcmp" diff "$out/start.wav" "$out/first.wav" --max-db -80 ||
  fail "$build: the plug-in does not start with \"${titles[0]}\""
if "$wavcmp" diff "$out/start.wav" "$out/plain.wav" --max-db -80 >/dev/null; then
  fail "$build: the start sounds like a fresh program, so the check above proves nothing"
fi
echo "e2e: $build starts with \"${titles[0]}\" and lists the $n programs of its factory bank"
