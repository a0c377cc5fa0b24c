#!/usr/bin/env bash
# The sound suite (programs in sound-suite.py) that reaches every module and mode:
#   sound-suite.sh render <build>: the build saves a fresh bank chunk, the script turns it
#     into the suite's programs, and the build renders each (blocks of 512 frames) to
#     $TARVO_E2E_OUT/suite-<program>-<build>.wav; every render must sound.
#   sound-suite.sh same: every program renders identically, sample for sample, on every
#     build of $TARVO_E2E_COMPARE (default the three dist builds).
#   sound-suite.sh blocks <build>: the same programs in host blocks of 64, 333 and 4096
#     frames give the samples of the 512-frame render. Left out for now: the programs with
#     noise through the filter's FM input. The noise generator draws its start positions
#     from the one process-wide generator as each voice renders, so with two voices or more
#     the draws fall to the voices in an order that follows the block cuts.
# The random generator is seeded (noise, free-running oscillators, random LFO waves), so
# the renders repeat.
source "$(dirname "$0")/lib.sh"
export TARVO_RANDOM_SEED=20270104
suite=$TARVO_ROOT/tests/e2e/sound-suite.py
command -v python3 >/dev/null || fail "python3 is needed for the sound suite"
mapfile -t programs < <(python3 "$suite" list)
[ ${#programs[@]} -gt 0 ] || fail "sound-suite.py lists no programs"

# write_programs <build>: the build's fresh bank chunk, edited into the programs, in
# $TARVO_E2E_OUT/suite-<build>/.
write_programs() {
  local dir=$TARVO_E2E_OUT/suite-$1
  rm -rf "$dir"
  mkdir -p "$dir"
  run_host chunk save "$(host_path "$plugin")" "$(host_path "$dir/base.chunk")" >/dev/null ||
    fail "$1: chunk save failed"
  python3 "$suite" write "$dir/base.chunk" "$dir" "$(host_path "$dir/suite.tun")" ||
    fail "$1: the suite's programs could not be written"
}

# render_program <build> <line of the list> <block> <wav>
render_program() {
  local name notes seconds
  IFS='|' read -r name notes seconds <<<"$2"
  run_host render "$(host_path "$plugin")" "$(host_path "$4")" \
    --chunk "$(host_path "$TARVO_E2E_OUT/suite-$1/$name.chunk")" \
    --notes "$notes" --seconds "$seconds" --block "$3" --rate 44100 >/dev/null ||
    fail "$1: rendering $name (blocks of $3) failed"
  [ -s "$4" ] || fail "$1: rendering $name wrote no $4"
}

mode=$1
case "$mode" in
  render)
    use_build "$2"
    write_programs "$build"
    wavcmp=$(wavcmp_tool)
    for line in "${programs[@]}"; do
      name=${line%%|*}
      wav=$TARVO_E2E_OUT/suite-$name-$build.wav
      rm -f "$wav"
      render_program "$build" "$line" 512 "$wav"
      "$wavcmp" info "$wav" --min-peak-db -40 >/dev/null || fail "$build: $name does not sound"
    done
    echo "e2e: $build rendered the ${#programs[@]} programs of the sound suite, each audible" ;;
  same)
    read -r -a builds <<<"${TARVO_E2E_COMPARE:-linux-x64 windows-x64 windows-x86}"
    wavcmp=$(wavcmp_tool)
    bad=0
    for line in "${programs[@]}"; do
      name=${line%%|*}
      for b in "${builds[@]:1}"; do
        if ! "$wavcmp" diff "$TARVO_E2E_OUT/suite-$name-${builds[0]}.wav" \
            "$TARVO_E2E_OUT/suite-$name-$b.wav" --exact; then
          echo "e2e: $name: ${builds[0]} and $b differ" >&2
          bad=1
        fi
      done
    done
    [ "$bad" = 0 ] || fail "the builds render the sound suite differently"
    echo "e2e: ${builds[*]} render the ${#programs[@]} programs of the sound suite identically" ;;
  blocks)
    use_build "$2"
    [ -d "$TARVO_E2E_OUT/suite-$build" ] || fail "$build: the suite's programs are missing (render first)"
    wavcmp=$(wavcmp_tool)
    bad=0
    for line in "${programs[@]}"; do
      name=${line%%|*}
      for block in 64 333 4096; do
        wav=$TARVO_E2E_OUT/suite-$name-$build-b$block.wav
        render_program "$build" "$line" "$block" "$wav"
        if ! "$wavcmp" diff "$TARVO_E2E_OUT/suite-$name-$build.wav" "$wav" --exact; then
          echo "e2e: $name: blocks of $block differ from blocks of 512" >&2
          bad=1
        fi
      done
    done
    [ "$bad" = 0 ] || fail "$build: the sound suite depends on the host's block size"
    echo "e2e: $build renders the sound suite alike in blocks of 64, 333, 512 and 4096 frames" ;;
  *) fail "usage: sound-suite.sh render <build> | same | blocks <build>" ;;
esac
