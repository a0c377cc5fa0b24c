#!/usr/bin/env bash
# midi-files.sh: writes the MIDI files the render tests play into $TARVO_E2E_OUT.
source "$(dirname "$0")/lib.sh"
for f in 0 1; do
  bash "$(dirname "$0")/midi.sh" "$f" "$TARVO_E2E_OUT/format$f.mid"
done
echo "e2e: wrote format0.mid and format1.mid"
