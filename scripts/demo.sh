#!/usr/bin/env bash
# Installs what is missing, builds the three plug-ins and renders a short phrase through
# the Linux build to demo.wav (or the file given as the first argument).
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build_root=${TARVO_BUILD_ROOT:-$root/build}
out=${1:-$root/demo.wav}

if [ "${TARVO_SKIP_SETUP:-0}" != 1 ]; then
  "$root/scripts/setup.sh"
fi
"$root/scripts/build.sh" linux-x64 windows-x64 windows-x86

host=$build_root/linux-x64/bin/tarvo-host
plugin=$root/dist/linux-x64/libtarvo.so
[ -x "$host" ] || { echo "demo: $host was not built" >&2; exit 1; }
[ -f "$plugin" ] || { echo "demo: $plugin was not built" >&2; exit 1; }

# A rising arpeggio and a closing chord: time in seconds : MIDI note : velocity : duration.
notes="0:48:100:0.4,0.25:55:90:0.4,0.5:60:95:0.4,0.75:64:90:0.4,1:67:100:0.4,1.25:72:110:0.9"
notes+=",2.25:60:90:1.5,2.25:64:85:1.5,2.25:67:85:1.5"
"$host" render "$plugin" "$out" --notes "$notes" --rate 44100 --block 512 --seconds 5 </dev/null
"$build_root/linux-x64/bin/wavcmp" info "$out"
echo "demo: wrote $out"
echo "plug-ins: $root/dist/linux-x64/libtarvo.so, $root/dist/windows-x64/Tarvo.dll, $root/dist/windows-x86/Tarvo.dll"
