#!/usr/bin/env bash
# render.sh <build> <name> <render options...>: renders through the build's tarvo-host
# to $TARVO_E2E_OUT/<name>-<build>.wav.
source "$(dirname "$0")/lib.sh"
use_build "$1"
name=$2
shift 2
wav=$TARVO_E2E_OUT/$name-$build.wav
rm -f "$wav"
run_host render "$(host_path "$plugin")" "$(host_path "$wav")" "$@" ||
  fail "tarvo-host render failed for $build"
[ -s "$wav" ] || fail "$build: tarvo-host render wrote no $wav"
"$(wavcmp_tool)" info "$wav" || fail "$build: $wav is not a readable WAV file"
