#!/usr/bin/env bash
# ardour.sh: Ardour 7 as a real host of the Linux build, headless (ardour7-lua with its
# "None (Dummy)" backend, the session built and exported by ardour/ardour_tarvo.py and
# ardour/tarvo_ardour.lua). Beside the plug-in copy that Ardour scans lies a bank folder of
# two programs, "1 Low" (the defaults) and "2 High" (every oscillator range a 4' octave up).
#   1. A C major chord: its notes sound at their pitch, and the export equals tarvo-host's
#      render of the same events bit for bit.
#   2. C4 struck every 2 s while the host's MIDI selects program 2 at 1.1 s: every strike
#      before it sounds at C4, and from some strike after it on every strike sounds at C5.
#      An offline export sends no effIdle and runs about 40 times faster than real time,
#      and Ardour says it supplies idle calls, so the plug-in's idle service stands by for
#      a second of wall time before it loads the program: the render is long enough for that.
# Ardour's exit code is not judged (it sometimes aborts after writing the file); the WAV is.
# Skipped when Ardour is not installed (scripts/setup.sh installs Debian's ardour package).
source "$(dirname "$0")/lib.sh"
here=$(cd "$(dirname "$0")" && pwd)
if ! command -v ardour7-lua >/dev/null 2>&1 || [ ! -x /usr/lib/ardour7/ardour-vst-scanner ]; then
  echo "e2e: skipped: Ardour 7 is not installed (ardour7-lua, /usr/lib/ardour7/ardour-vst-scanner); scripts/setup.sh installs it"
  exit 77
fi
use_build linux-x64
wavcmp=$(wavcmp_tool)
out=$TARVO_E2E_OUT/ardour
rm -rf "$out"
mkdir -p "$out"
# Ardour's caches, configuration and scripts, and the plug-in's settings, stay in here.
export HOME=$out/home
export XDG_CONFIG_HOME=$HOME/.config XDG_CACHE_HOME=$HOME/.cache XDG_DATA_HOME=$HOME/.local/share
mkdir -p "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$XDG_DATA_HOME"

bank=$out/bank
mkdir -p "$bank"
# The two programs come from the plug-in copied alone: beside the dist one lies the factory
# bank, whose start-up program would be their base and, stored as this machine's default
# preset, would be what Ardour's copy starts with instead of "1 Low".
mkdir -p "$out/alone"
cp "$plugin" "$out/alone/"
alone=$out/alone/$(basename "$plugin")
run_host fxp save "$alone" "$bank/1 Low.fxp" >/dev/null || fail "tarvo-host fxp save (1 Low) failed"
run_host fxp save "$alone" "$bank/2 High.fxp" --param 4=0.75 --param 5=0.75 --param 6=0.75 --param 7=0.75 \
  >/dev/null || fail "tarvo-host fxp save (2 High) failed"

# frames_of <wav>: the frame count wavcmp reads, or nothing.
frames_of() { "$wavcmp" info "$1" 2>/dev/null | sed -n 's/.* \([0-9][0-9]*\) frames.*/\1/p'; }

# --- 1. the chord, against tarvo-host ---------------------------------------------------
chord=$(python3 "$here/ardour/events.py" chord)
python3 "$here/ardour/ardour_tarvo.py" create "$plugin" "$out/chord" "$out/chord.wav" \
  --events "$chord" --len 2.5 --rate 48000 --block 512 --bank "$bank" || true
[ -f "$out/chord.wav" ] || fail "Ardour wrote no chord export (log: $out/chord.wav.ardour.log)"
[ "$(frames_of "$out/chord.wav")" = 120000 ] || fail "Ardour's chord export is not 2.5 s at 48 kHz: $("$wavcmp" info "$out/chord.wav")"
python3 "$here/ardour/wav_notes.py" chord "$out/chord.wav" --from 0.5 --to 1.5 --notes 60,64,67 --absent 61,66 ||
  fail "the chord from Ardour does not sound at C4 E4 G4"

# tarvo-host plays the same events through the very copy Ardour loaded (same bank beside it).
python3 "$here/ardour/events.py" smf "$chord" "$out/chord.mid"
run_host render "$out/chord/lxvst/libtarvo.so" "$out/chord-host.wav" --midi "$out/chord.mid" \
  --seconds 2.5 --rate 48000 --block 512 >/dev/null || fail "tarvo-host render of the chord failed"
"$wavcmp" diff "$out/chord.wav" "$out/chord-host.wav" --exact ||
  fail "Ardour's export differs from tarvo-host's render of the same events"

# --- 2. a program change from the host, mid-render -------------------------------------
count=60 every=2 switch=1.1
change=$(python3 "$here/ardour/events.py" change $count $every $switch)
python3 "$here/ardour/ardour_tarvo.py" create "$plugin" "$out/change" "$out/change.wav" \
  --events "$change" --len $(( count * every )) --rate 44100 --block 512 --bank "$bank" || true
[ -f "$out/change.wav" ] || fail "Ardour wrote no export of the program change (log: $out/change.wav.ardour.log)"
[ "$(frames_of "$out/change.wav")" = $(( count * every * 44100 )) ] ||
  fail "Ardour's program-change export is not $(( count * every )) s long: $("$wavcmp" info "$out/change.wav")"
grep -h 'export done' "$out/change.wav.ardour.log" || true
python3 "$here/ardour/wav_notes.py" change "$out/change.wav" --note 60 --first 0.2 --every $every --count $count \
  --switch $switch || fail "the program change sent by Ardour was not heard as it should be"
echo "e2e: Ardour plays the Linux build at pitch, like tarvo-host, and follows its program change"
