#!/usr/bin/env bash
# midi.sh <format 0|1> <out.mid>: writes a short standard MIDI file for the render tests.
# Format 0: one track at 120 bpm. Format 1: a tempo track (60 bpm, changing to 120) and a
# note track using running status; both carry a controller and a pitch-bend event.
set -euo pipefail

strip() { tr -d '[:space:]' <<<"$1"; }
hex_bytes() {  # hex text -> bytes on stdout
  printf "$(strip "$1" | sed 's/../\\x&/g')"
}
chunk() {  # chunk <id hex> <body hex>: a chunk with its 32-bit big-endian length
  local body
  body=$(strip "$2")
  printf '%s%08x%s' "$1" $(( ${#body} / 2 )) "$body"
}
MThd=4d546864
MTrk=4d54726b
end_of_track="00 ff 2f 00"

case "$1" in
  0)
    # delta, event: tempo 500000 us per quarter; 480 ticks per quarter = 0.5 s.
    track="00 ff 51 03 07 a1 20
           00 b0 07 64
           00 90 3c 64   83 60 80 3c 40
           00 90 40 5a   83 60 80 40 40
           00 e0 00 50
           00 90 43 50   87 40 80 43 40
           00 e0 00 40
           $end_of_track"
    hex_bytes "$(chunk $MThd '0000 0001 01e0')$(chunk $MTrk "$track")" >"$2"
    ;;
  1)
    # Tempo track: 60 bpm, after 960 ticks 120 bpm.
    tempo="00 ff 51 03 0f 42 40   87 40 ff 51 03 07 a1 20   $end_of_track"
    # Note track: a chord with running status (note-offs as note-on velocity 0).
    notes="00 b0 01 20
           00 90 3c 64   00 40 5a   00 43 50
           83 60 3c 00   00 40 00   00 43 00
           00 91 48 6e
           87 40 48 00
           $end_of_track"
    hex_bytes "$(chunk $MThd '0001 0002 01e0')$(chunk $MTrk "$tempo")$(chunk $MTrk "$notes")" >"$2"
    ;;
  *) echo "usage: midi.sh 0|1 out.mid" >&2; exit 2 ;;
esac
