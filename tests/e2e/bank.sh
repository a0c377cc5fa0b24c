#!/usr/bin/env bash
# bank.sh <build>: a new machine whose bank folder comes later. The plug-in, copied into a
# folder of its own with settings of its own, starts first without its bank folder, then
# with an empty one: nothing loads and no default preset is stored (the lists' placeholder
# is no file). Then a bank of two program files written by the plug-in is installed beside
# it: the next start loads the first program (its render equals a render of that program's
# chunk), lists both programs, and stores the first as the machine's default preset.
# Linux builds only: each run needs settings of its own, and the Windows builds share the
# wine prefix's registry with every other test.
source "$(dirname "$0")/lib.sh"
use_build "$1"
[ ${#runner[@]} -eq 0 ] || { echo "e2e: skipped: $build keeps its settings in the shared wine registry"; exit 77; }

work=$TARVO_E2E_OUT/bank-$build
rm -rf "$work"
mkdir -p "$work/plugin" "$work/config"
cp "$plugin" "$work/plugin/"
copy=$work/plugin/$(basename "$plugin")
bank="$work/plugin/Tarvo 3 Banks/TarvoFREE"
export XDG_CONFIG_HOME=$work/config TARVO_RANDOM_SEED=1
registry=$work/config/Vostrem/registry.txt
notes=(--notes "0:60:100:0.5,0.25:67:90:0.5" --seconds 1)

# hex <text>: the upper-case hexadecimal digits of the text's bytes, as the settings store
# keeps byte blocks.
hex() { printf '%s' "$1" | od -An -tx1 | tr -d ' \n' | tr a-f A-F; }
stored_settings() { [ -f "$registry" ] && cat "$registry" || true; }

plain=$work/plain.wav
for step in "no bank folder" "an empty bank folder"; do
  [ "$step" = "an empty bank folder" ] && mkdir -p "$bank"
  run_host render "$copy" "$plain" "${notes[@]}" >/dev/null || fail "$build: render with $step failed"
  if stored_settings | grep -q "$(hex empty)"; then
    fail "$build: with $step the placeholder \"empty\" was stored as the default preset"
  fi
done

# The bank: two programs made by the plug-in, each with a few parameters moved.
run_host fxp save "$copy" "$work/lead.fxp" --param 0=0.25 --param 20=0.4 >/dev/null ||
  fail "$build: fxp save failed"
run_host fxp save "$copy" "$work/pad.fxp" --param 0=0.6 --param 66=0.1 >/dev/null ||
  fail "$build: fxp save failed"
cp "$work/lead.fxp" "$bank/Bright Lead.fxp"
cp "$work/pad.fxp" "$bank/Soft Pad.fxp"
tail -c +61 "$work/lead.fxp" >"$work/lead.chunk"

expected=$work/expected.wav
started=$work/started.wav
run_host render "$copy" "$expected" --chunk "$work/lead.chunk" --program "${notes[@]}" >/dev/null ||
  fail "$build: render of the first program's chunk failed"
run_host render "$copy" "$started" "${notes[@]}" >/dev/null || fail "$build: render with the bank failed"
wavcmp=$(wavcmp_tool)
"$wavcmp" diff "$started" "$expected" --max-db -200 ||
  fail "$build: the start with the bank installed did not load its first program"
if "$wavcmp" diff "$plain" "$expected" --max-db -80 >/dev/null 2>&1; then
  fail "$build: the first program sounds like the defaults; the test shows nothing"
fi

run_host info "$copy" | tr -d '\r' >"$work/info.txt" || fail "$build: info failed"
grep -Eq '^ +0 +Bright Lead$' "$work/info.txt" || fail "$build: program 0 is not \"Bright Lead\""
grep -Eq '^ +1 +Soft Pad$' "$work/info.txt" || fail "$build: program 1 is not \"Soft Pad\""

# The default preset names the first program file, in the program's path form.
first="C:${bank//\//\\}\\Bright Lead.fxp"
stored_settings | grep -q "$(hex "$first")" ||
  fail "$build: the stored default preset does not name $first"
echo "e2e: $build loads a bank installed after an empty start and stores its first program as the default"
