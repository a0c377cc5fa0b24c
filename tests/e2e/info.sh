#!/usr/bin/env bash
# info.sh <build>: the plug-in's identity as tarvo-host prints it.
source "$(dirname "$0")/lib.sh"
use_build "$1"
text=$TARVO_E2E_OUT/info-$build.txt
run_host info "$(host_path "$plugin")" >"$text" 2>"$text.stderr" ||
  { cat "$text" "$text.stderr"; fail "tarvo-host info failed for $build"; }
cat "$text"

expect() {  # expect <description> <extended regular expression>
  grep -Eq -- "$2" "$text" || fail "$build: info does not show $1 (pattern: $2)"
}
expect 'the vendor "Vostrem"' 'Vostrem'
expect 'the vendor version 3200' '\b3200\b'
expect 'the product name "Tarvo Free"' 'Tarvo Free'
expect '2 outputs' '[Oo]utputs?[^0-9]*\b2\b'
echo "e2e: $build identity ok"
