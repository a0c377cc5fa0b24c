#!/usr/bin/env bash
# Times the whole plug-in under a fixed workload and sets it beside amsynth (Debian's
# two-oscillator subtractive synth) under the same workload, in the same run.
#
#   scripts/bench.sh [--seconds S] [--runs N] [--no-build]
#
# Workload (tarvo-host bench): 16 notes struck together at the start of every second, the
# previous strike released just before; 44.1 kHz; blocks of 64 and of 512 frames. Tarvo runs
# with the filter on LP24 (host parameter 10, "Filter Type", 0.25) and the chorus on (host
# parameter 64, "Chorus Wet", 0.6 = 60 %); amsynth with its default patch.
#
# Reported per plug-in and block size: the CPU time spent inside the plug-in per second of
# audio (less what reading the thread clock adds to each block, about a microsecond), the real-time factor (audio seconds per CPU second), the worst block by CPU time
# against its real-time budget (wall times on a shared machine mostly measure the others), and the open time (entry point, effOpen, sample rate and block size;
# Tarvo's wave tables are computed there). Each figure is the best of --runs runs (default
# 3), which keeps other work on the machine out of it. Not part of the test run: the numbers are for
# reading and depend on the machine.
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

echo "bench: 16 notes struck every second, ${seconds} s of audio at 44100 Hz, best of $runs runs;" \
     "Tarvo with LP24 and the chorus on"
echo "plug-in  block  time per second of audio"
for block in 64 512; do
  run tarvo "$tarvo" "$block" --param 10=0.25 --param 64=0.6 || continue
  tarvo_ms=$ms_per_s
  if [ -n "$amsynth" ]; then
    run amsynth "$amsynth" "$block" || continue
    awk -v a="$ms_per_s" -v t="$tarvo_ms" -v b="$block" \
      'BEGIN { if (t > 0) printf "ratio    %5d  amsynth takes %.2f times Tarvo'"'"'s time\n", b, a / t }'
  fi
done
