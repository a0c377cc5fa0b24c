#!/usr/bin/env bash
# snapshot.sh take <build> <name> [--param INDEX=VALUE...]: the build's tarvo-host draws the
#   editor offscreen in that state to $TARVO_E2E_OUT/snap-<name>-<build>.png.
# snapshot.sh same <name>: the pictures <name> of the builds in $TARVO_E2E_COMPARE (by
#   default the three dist builds) have the same pixels.
source "$(dirname "$0")/lib.sh"
case "${1:-}" in
  take)
    use_build "$2"
    name=$3
    shift 3
    png=$TARVO_E2E_OUT/snap-$name-$build.png
    rm -f "$png"
    run_host snapshot "$(host_path "$plugin")" "$(host_path "$png")" "$@" ||
      fail "tarvo-host snapshot failed for $build"
    [ -s "$png" ] || fail "$build: tarvo-host snapshot wrote no $png"
    ;;
  same)
    name=$2
    read -r -a builds <<<"${TARVO_E2E_COMPARE:-linux-x64 windows-x64 windows-x86}"
    first=${builds[0]}
    for b in "${builds[@]:1}"; do
      python3 "$(dirname "$0")/png_pixels.py" same "$TARVO_E2E_OUT/snap-$name-$first.png" \
        "$TARVO_E2E_OUT/snap-$name-$b.png" || fail "snapshot $name: $first and $b differ"
    done
    echo "e2e: snapshot $name is the same in ${builds[*]}"
    ;;
  *) fail "usage: snapshot.sh take <build> <name> [options] | same <name>" ;;
esac
