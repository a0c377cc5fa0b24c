#!/usr/bin/env bash
# render.sh <build> <name> <render options...>: renders through the build's tarvo-host
# to $TARVO_E2E_OUT/<name>-<build>.wav.
source "$(dirname "$0")/lib.sh"
use_build "$1"
name=$2
shift 2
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
"$(wavcmp_tool)" info "$wav" || fail "$build: $wav is not a readable WAV file"
