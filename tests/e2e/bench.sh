#!/usr/bin/env bash
# bench.sh <build>: tarvo-host bench runs its workload through the build's plug-in. The
# time it prints is for reading, not checked.
source "$(dirname "$0")/lib.sh"
use_build "$1"
run_host bench "$(host_path "$plugin")" --seconds 1 || fail "tarvo-host bench failed for $build"
