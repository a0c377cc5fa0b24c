#!/usr/bin/env bash
# no-crand.sh <build>: the plug-in takes no random numbers from the C library. Its own
# 15-bit generator gives every build the same sequence for a seed and takes no lock on the
# audio thread; rand, srand and random differ between systems (and glibc's rand locks).
source "$(dirname "$0")/lib.sh"
use_build "$1"
banned='^(rand|srand|random|srandom|rand_r|rand_s|initstate|setstate|drand48|erand48|lrand48|nrand48|mrand48|jrand48|srand48)$'
case "$build" in
  linux-x64|linux-asan)
    names=$(nm -D --undefined-only "$plugin" | awk '{print $NF}' | sed 's/@.*//') ;;
  windows-x64|windows-x86)
    objdump=x86_64-w64-mingw32-objdump
    [ "$build" = windows-x86 ] && objdump=i686-w64-mingw32-objdump
    command -v "$objdump" >/dev/null || fail "$objdump not installed (scripts/setup.sh)"
    # The import table lists "<address> <hint> <name>" under each DLL.
    names=$("$objdump" -p "$plugin" |
      sed -n '/^[[:space:]]*DLL Name:/,/^$/p' |
      awk 'NF == 3 && $1 ~ /^[0-9a-f]+$/ && $2 ~ /^[0-9]+$/ {print $3}' | sed 's/^_//') ;;
esac
[ -n "$names" ] || fail "$plugin: no imported symbols found"
found=$(grep -E "$banned" <<<"$names" | sort -u | tr '\n' ' ' || true)
[ -z "$found" ] || fail "$plugin calls the C library's random numbers: $found"
echo "e2e: $(basename "$plugin") ($build) imports none of rand, srand, random"
