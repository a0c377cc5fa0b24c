#!/usr/bin/env bash
# wavcmp-selftest.sh: the comparison tool itself tells equal, nearly equal and different
# renders apart, and the silence pattern from anything else, so the render comparisons
# cannot pass by accident.
source "$(dirname "$0")/lib.sh"
wavcmp=$(wavcmp_tool)
dir=$TARVO_E2E_OUT/selftest
mkdir -p "$dir"

# write_wav <file> <sample hex...>: a stereo 32-bit float WAV at 44100 Hz, samples given
# as little-endian byte hex.
write_wav() {
  local file=$1; shift
  local data
  data=$(printf '%s' "$@")
  local bytes=$(( ${#data} / 2 ))
  le32() { printf '%02x%02x%02x%02x' $(( $1 & 255 )) $(( ($1 >> 8) & 255 )) $(( ($1 >> 16) & 255 )) $(( $1 >> 24 )); }
  local hex
  hex="52494646$(le32 $(( 36 + bytes )))57415645"                 # RIFF size WAVE
  hex+="666d7420$(le32 16)0300020044ac0000$(le32 352800)08002000"  # fmt: float, 2 ch, 44100 Hz
  hex+="64617461$(le32 "$bytes")$data"
  printf "$(sed 's/../\\x&/g' <<<"$hex")" >"$file"
}
lo=95bfd6b3     # -1e-7
hi=95bfd633     # +1e-7
hi_ulp=96bfd633 # +1e-7 and one step
half=0000003f   # 0.5
write_wav "$dir/pattern.wav" $lo $lo $hi $hi $lo $lo $hi $hi
write_wav "$dir/ulp.wav"     $lo $lo $hi $hi $lo $lo $hi_ulp $hi
write_wav "$dir/loud.wav"    $lo $lo $hi $half $lo $lo $hi $hi

check() {  # check <expected status> <wavcmp arguments...>
  local want=$1; shift
  local got=0
  "$wavcmp" "$@" >/dev/null 2>&1 || got=$?
  [ "$got" = "$want" ] || fail "wavcmp $* gave status $got, expected $want"
}
check 0 pattern "$dir/pattern.wav" --block 512
check 1 pattern "$dir/ulp.wav" --block 512
check 1 pattern "$dir/pattern.wav" --block 3
check 0 diff "$dir/pattern.wav" "$dir/pattern.wav" --exact
check 1 diff "$dir/pattern.wav" "$dir/ulp.wav" --exact
check 0 diff "$dir/pattern.wav" "$dir/ulp.wav" --max-db -80
check 1 diff "$dir/pattern.wav" "$dir/loud.wav" --max-db -80
check 2 diff "$dir/pattern.wav" "$dir/missing.wav"
check 1 info "$dir/pattern.wav" --min-peak-db -60
check 0 info "$dir/loud.wav" --min-peak-db -60
echo "e2e: wavcmp tells the renders apart"
