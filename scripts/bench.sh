#!/usr/bin/env bash
# Times the whole plug-in under a fixed workload and sets it beside amsynth (Debian's
# two-oscillator subtractive synth) under the same workload, in the same run.
#
#   scripts/bench.sh [--seconds S] [--runs N] [--no-build]
#
# Workload (tarvo-host bench): 16 notes struck together at the start of every second, the
# previous strike released just before; 44.1 kHz; blocks of 64 and of 256 frames. Sounds:
#   default    what the plug-in starts with: the first program of the factory bank beside
#              it ("Basic Saw Poly": filter LP12, chorus on with two taps), or a fresh
#              program where there is no bank
#   LP24 LP2+ BP12 HP12
#              the default sound with host parameter 10 ("Filter Type") on that type
#   all        everything on: filter LP2+ with FM from the noise, ring modulator, distortion,
#              spread (stored, but not heard: the voices render one copy per oscillator),
#              detune, glide, the three LFOs fast (LFO 1, the only LFO the matrix offers as
#              a source, drives cutoff, pitch and resonance every control step; the
#              amplitude envelope drives LFO 1's speed), all seven matrix slots, the chorus
#              with four taps. Thirteen host parameters are read-only,
#              so the script edits a saved program chunk (scripts/bench_program.py) and
#              restores it before the run.
#   amsynth    its default patch.
# The filter module has nine types, but the instrument's "Filter Type" offers five of them
# and a program load sets the module's type from it; tarvo-bench (benchProductFilter) sets
# all nine on the module rows directly and times the same workload, reported at the end.
#
# Reported per sound and block size: the CPU time spent inside the plug-in per second of
# audio (less what reading the thread clock adds to each block, about a microsecond), the
# real-time factor (audio seconds per CPU second), the worst block by CPU time against its
# real-time budget (wall times on a shared machine mostly measure the others), the open
# time (entry point, effOpen, sample rate and block size; Tarvo's wave tables are computed
# there), and the cost beside the default sound and beside amsynth. Each figure is the best
# of --runs runs (default 3), which keeps other work on the machine out of it; compare
# figures of one run only. Not part of the test run: the numbers are for reading and
# depend on the machine.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build_root=${TARVO_BUILD_ROOT:-$root/build}
seconds=10
runs=3
build=1
while [ $# -gt 0 ]; do
  case "$1" in
    --seconds) seconds=$2; shift ;;
    --runs) runs=$2; shift ;;
    --no-build) build=0 ;;
    *) echo "bench.sh: unknown argument $1" >&2; exit 2 ;;
  esac
  shift
done

if [ "$build" = 1 ]; then
  "$root/scripts/build.sh" linux-x64
fi
host=$build_root/linux-x64/bin/tarvo-host
tarvo=$root/dist/linux-x64/libtarvo.so
[ -x "$host" ] || { echo "bench: $host was not built" >&2; exit 1; }
[ -f "$tarvo" ] || { echo "bench: $tarvo was not built" >&2; exit 1; }

# amsynth's VST 2 library, installed from Debian when missing (as root).
find_amsynth() { dpkg -L amsynth 2>/dev/null | grep -i 'vst.*\.so$' | head -n 1 || true; }
amsynth=$(find_amsynth)
if [ -z "$amsynth" ] && ! dpkg -s amsynth >/dev/null 2>&1 && [ "$(id -u)" -eq 0 ]; then
  echo "bench: installing Debian's amsynth for the comparison"
  DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 install -y -q \
    --no-install-recommends amsynth >/dev/null || true
  amsynth=$(find_amsynth)
fi
if [ -z "$amsynth" ]; then
  if dpkg -s amsynth >/dev/null 2>&1; then
    echo "bench: the amsynth package has no VST 2 library; no comparison"
  else
    echo "bench: amsynth is not installed (run as root to install it); no comparison"
  fi
fi

# field NAME OUTPUT: the first number on the line of tarvo-host bench that starts with NAME.
field() { printf '%s\n' "$2" | sed -n "s/^$1[^0-9]*\([0-9.]*\).*/\1/p" | head -n 1; }

# min A B: the smaller of two numbers (A may be empty).
min() { awk -v a="$1" -v b="$2" 'BEGIN { print (a == "" || b + 0 < a + 0) ? b : a }'; }

# run LABEL PLUGIN BLOCK [ARGS...]: --runs bench runs; prints a result line of the best
# figures, sets ms_per_s.
run() {
  local label=$1 plugin=$2 block=$3
  shift 3
  local out r rtf= worst= open=
  ms_per_s=
  for r in $(seq 1 "$runs"); do
    if ! out=$("$host" bench "$plugin" --block "$block" --seconds "$seconds" --voices 16 --rate 44100 "$@" \
               </dev/null 2>/dev/null); then
      echo "bench: $label failed at block $block" >&2
      ms_per_s=
      return 1
    fi
    ms_per_s=$(min "$ms_per_s" "$(field 'plug-in CPU' "$out")")
    worst=$(min "$worst" "$(field 'worst block by CPU' "$out")")
    open=$(min "$open" "$(field 'open' "$out")")
  done
  rtf=$(awk -v m="$ms_per_s" 'BEGIN { printf "%.1f", (m > 0) ? 1000 / m : 0 }')
  local budget share
  budget=$(awk -v b="$block" 'BEGIN { printf "%.3f", b / 44100 * 1000 }')
  share=$(awk -v w="$worst" -v b="$budget" 'BEGIN { printf "%.0f", w / b * 100 }')
  printf '%-8s %5d  %9.3f ms/s  %5.2f %% of a core  rtf %7.1f  worst block %7.3f ms (%s %% of %s ms)  open %7.3f ms\n' \
    "$label" "$block" "$ms_per_s" "$(awk -v m="$ms_per_s" 'BEGIN { print m / 10 }')" "$rtf" "$worst" \
    "$share" "$budget" "$open"
}

# The everything-on program, from a fresh plug-in's program chunk.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A settings store of the run's own: a default preset stored on this machine would replace
# the sound the plug-in starts with (it plays the first program of the bank beside it).
export XDG_CONFIG_HOME=$work/config
mkdir -p "$XDG_CONFIG_HOME"
"$host" chunk save "$tarvo" "$work/default.chunk" --program >/dev/null
matrix=(
  'SYG2.4=:LFO 1           '  'SYG2.52=:Filter Cutoff   '  SYG2.28=3000
  'SYG2.5=:LFO 1           '  'SYG2.53=:Osc 1 Pitch     '  SYG2.29=100
  'SYG2.6=:Filter Envelope '  'SYG2.54=:Osc 2 Symmetry  '  SYG2.30=3000
  'SYG2.7=:Amp Envelope    '  'SYG2.55=:LFO 1 Speed     '  SYG2.31=5000
  'SYG2.8=:Constant        '  'SYG2.56=:Matrix Depth 1  '  SYG2.32=1000
  'SYG2.9=:LFO 1           '  'SYG2.57=:Filter Resonance'  SYG2.33=2000
  'SYG2.10=:Velocity        ' 'SYG2.58=:Main Amplitude  '  SYG2.34=2000
)
# Global part: detune 15 cent, spread 10 cent (stored only), ring modulator on at 50 %, filter FM from the
# noise at 50 %, LP2+. Distortion 50 %; chorus mode 1 (four taps); glide on; LFOs 1 and 2
# at 20 and 13 Hz (sine, sample and hold), not tempo-synchronised; LFO 3 (noise), whose
# tempo list has no "Off", at 1/64 of a beat (32 Hz at the host's 120 beats per minute).
python3 "$root/scripts/bench_program.py" "$work/default.chunk" "$work/all.chunk" "${matrix[@]}" \
  SYG2.86=150 SYG2.91=1000 SYG2.97=50 SYG2.98=1 'SYG2.101=:Noise' SYG2.102=50 'SYG2.89=:LP2+' \
  VD01.2=50 VCH0.7=1 'MRG0.1=:On  ' \
  'ML01@0.2=:Sine  ' 'ML01@1.2=:Sam&Ho' 'ML01@2.2=:Noise ' ML01@0.3=2000 ML01@1.3=1300 ML01@2.3=1700 \
  'ML01@0.5=: Off ' 'ML01@1.5=: Off ' 'ML01@2.5=: 1/64'
all_args=(--chunk "$work/all.chunk" --program --param "11=0.6" --param "12=0.5" --param "13=0.8")
# The read-only settings must have arrived.
shown=$("$host" chunk load "$tarvo" "$work/all.chunk" --program)
for expect in 'Filter Type +Fil Type +LP2\+' 'Filter FM-Depth .* 50 ' 'Filter FM Source .* Noise ' \
              'Drive .* 50 ' 'Spread .* 10\.00 ' 'Osc2 Ringmod .* 50 ' 'Glide Mode .* On ' 'Mod Amount 7 .* 0\.200 ' \
              'LFO 3 Sync .* 1/64 '; do
  if ! printf '%s\n' "$shown" | grep -Eq "$expect"; then
    echo "bench: the everything-on program did not load as meant (no line matching '$expect')" >&2
    exit 1
  fi
done

echo "bench: 16 notes struck every second, ${seconds} s of audio at 44100 Hz, best of $runs runs"
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg 2>/dev/null || echo unknown) on $(nproc) cores"
echo "sound    block  time per second of audio"
sounds=(default LP24 LP2+ BP12 HP12 all)
declare -A sound_args=(
  [default]="" [LP24]="--param 10=0.25" [LP2+]="--param 10=0.5" [BP12]="--param 10=0.75" [HP12]="--param 10=1"
)
for block in 64 256; do
  declare -A took=()
  amsynth_ms=
  if [ -n "$amsynth" ]; then
    run amsynth "$amsynth" "$block" && amsynth_ms=$ms_per_s
  fi
  for sound in "${sounds[@]}"; do
    if [ "$sound" = all ]; then
      run "$sound" "$tarvo" "$block" "${all_args[@]}" || continue
    else
      # shellcheck disable=SC2086
      run "$sound" "$tarvo" "$block" ${sound_args[$sound]} || continue
    fi
    took[$sound]=$ms_per_s
  done
  for sound in "${sounds[@]}"; do
    [ -n "${took[$sound]:-}" ] || continue
    awk -v s="$sound" -v b="$block" -v t="${took[$sound]}" -v d="${took[default]:-}" -v a="$amsynth_ms" 'BEGIN {
      line = sprintf("ratio    %5d  %-8s", b, s)
      if (d > 0) line = line sprintf("  %.2f x the default sound'"'"'s time", t / d)
      if (a > 0 && t > 0) line = line sprintf("  amsynth takes %.2f times its time", a / t)
      print line }'
  done
done

# All nine filter types, set on the filter module (tarvo-bench, same workload).
bench=$build_root/linux-x64/bin/tarvo-bench
if [ -x "$bench" ]; then
  echo "filter types set on the module (tarvo-bench benchProductFilter, CPU time by the process clock):"
  # A store of its own again: the runs above stored the bank's first program as the default
  # preset, which would replace the types set on the module (tarvo-bench has no bank beside
  # it and plays a fresh program).
  mkdir -p "$work/bench-config"
  XDG_CONFIG_HOME=$work/bench-config \
  "$bench" --benchmark_filter='benchProductFilter/' --benchmark_repetitions="$runs" \
           --benchmark_format=csv 2>/dev/null |
    awk -F, 'BEGIN { split("LP12 LP24 HP12 HP24 BP12 BP24 BR12 BR24 LP2+", name, " ") }
      /^"benchProductFilter\/[0-9]+\/[0-9]+"/ {
        split($1, part, "/"); type = part[2]; block = part[3] + 0; sub(/".*/, "", block)
        # columns: name,iterations,real_time,cpu_time,time_unit,...,ms_per_s,rtf,worst_ms (counters last)
        key = type "/" block
        if (!(key in ms) || $(NF - 2) + 0 < ms[key]) { ms[key] = $(NF - 2) + 0; rtf[key] = $(NF - 1); }
        if (!(key in worst) || $NF + 0 < worst[key]) worst[key] = $NF + 0
        seen[block] = 1
      }
      END {
        for (block = 64; block <= 256; block *= 4) {
          if (!(block in seen)) continue
          for (t = 1; t <= 9; ++t) {
            key = t "/" block
            printf "module   %5d  %-5s %8.3f ms/s  rtf %7.1f  worst block %7.3f ms  %.2f x LP12\n", block, name[t], ms[key], rtf[key], worst[key], ms[key] / ms["1/" block]
          }
        }
      }'
fi
