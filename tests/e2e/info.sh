#!/usr/bin/env bash
# info.sh <build>: the plug-in's identity as tarvo-host prints it.
source "$(dirname "$0")/lib.sh"
use_build "$1"
text=$TARVO_E2E_OUT/info-$build.txt
run_host info "$(host_path "$plugin")" >"$text.raw" 2>"$text.stderr" ||
  { cat "$text.raw" "$text.stderr"; fail "tarvo-host info failed for $build"; }
tr -d '\r' <"$text.raw" >"$text"
cat "$text"

bad=0
expect() {  # expect <description> <extended regular expression for a whole line>
  if ! grep -Eq -- "^$2\$" "$text"; then
    echo "e2e: FAIL: $build: info does not show $1 (a line matching ^$2\$)" >&2
    bad=1
  fi
}
expect 'the effect name' 'effect name: Tarvo Free'
expect 'the vendor' 'vendor: Vostrem'
expect 'the product' 'product: Tarvo Free'
expect 'the vendor version' 'vendor version: 3200'
expect 'the unique id' 'unique id: VrTz'
expect 'the synth category' 'category: 2'
expect 'no inputs' 'inputs: 0'
expect 'two outputs' 'outputs: 2'
expect 'the instrument flags' 'flags: 0x[0-9A-F]{8}( [a-zA-Z]+)*( canReplacing)( [a-zA-Z]+)*( isSynth)( .*)?'
expect 'the announced parameters' 'parameters: 68'
expect 'the announced programs' 'programs: 208'
expect '16 MIDI channels' 'midi channels: in 16, out 16'
expect 'the canDo answers' 'can do: receiveVstEvents=1 receiveVstMidiEvent=1 sendVstEvents=1 sendVstMidiEvent=1 receiveVstTimeInfo=-1 midiProgramNames=1 offline=-1 bypass=-1'
expect 'the stereo pin 0' ' +0 +"Tarvo " active stereo'
expect 'the stereo pin 1' ' +1 +"Tarvo " active stereo'

# The tables hold as many rows as the counts say.
count_rows() {  # count_rows <table heading> : rows until the next line without indentation
  awk -v head="$1" 'index($0, head) == 1 { on = 1; next } on && /^  / { n++ ; next } on { exit } END { print n + 0 }' "$text"
}
params=$(sed -n 's/^parameters: //p' "$text")
programs=$(sed -n 's/^programs: //p' "$text")
[ "$(count_rows 'parameter table')" = "$params" ] ||
  { echo "e2e: FAIL: $build: the parameter table does not have $params rows" >&2; bad=1; }
[ "$(count_rows 'programs (index, name)')" = "$programs" ] ||
  { echo "e2e: FAIL: $build: the program list does not have $programs rows" >&2; bad=1; }

[ "$bad" = 0 ] || exit 1
echo "e2e: $build identity ok"
