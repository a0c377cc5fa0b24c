#!/usr/bin/env bash
# pattern.sh <build> <name> <block frames>: the render holds nothing but the silence pattern.
source "$(dirname "$0")/lib.sh"
wav=$TARVO_E2E_OUT/$2-$1.wav
[ -f "$wav" ] || fail "render $wav missing"
"$(wavcmp_tool)" pattern "$wav" --block "$3" || fail "$1: $wav is not the silence pattern"
