#!/usr/bin/env bash
# render.sh <build> <name> [--sounding] <render options...>: renders through the build's
# tarvo-host to $TARVO_E2E_OUT/<name>-<build>.wav. --sounding: the render must be audible
# (peak at -60 dB of full scale or above).
source "$(dirname "$0")/lib.sh"
use_build "$1"
name=$2
shift 2
min_peak=()
if [ "${1:-}" = --sounding ]; then
  min_peak=(--min-peak-db -60)
  shift
fi
wav=$TARVO_E2E_OUT/$name-$build.wav
rm -f "$wav"
# File arguments are passed as the build's host sees paths.
args=()
while [ $# -gt 0 ]; do
  case "$1" in
    --midi) [ -f "$2" ] || fail "MIDI file $2 missing"; args+=("$1" "$(host_path "$2")"); shift ;;
    *) args+=("$1") ;;
  esac
  shift
done
run_host render "$(host_path "$plugin")" "$(host_path "$wav")" "${args[@]}" ||
  fail "tarvo-host render failed for $build"
[ -s "$wav" ] || fail "$build: tarvo-host render wrote no $wav"
"$(wavcmp_tool)" info "$wav" "${min_peak[@]}" || fail "$build: $wav is unreadable or silent"
