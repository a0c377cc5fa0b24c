#!/usr/bin/env bash
# fxp.sh save <build>: the build writes its current program (a few parameters moved away
#   from their defaults) as a program file; the header is the standard one with an opaque
#   chunk and the plug-in's identifier, and the chunk fills the rest of the file.
# fxp.sh load <target> <source>: the target build loads the source build's program file,
#   and also the same file with 0 in the byte-size field and 1 program in the count field
#   (as other writers leave them), and shows the same parameter table as the source build
#   does after loading it itself.
source "$(dirname "$0")/lib.sh"
mode=$1
params=(--param 0=0.25 --param 5=0.75 --param 20=0.4)

# be32 <file> <offset>: the big-endian 32-bit number at offset.
be32() {
  od -An -tu1 -j "$2" -N 4 "$1" | awk '{ print ($1 * 16777216) + ($2 * 65536) + ($3 * 256) + $4 }'
}

# info_after_load <build> <file>: the table printed after the load, without the lines that
# name the library file or the file loaded.
info_after_load() {
  use_build "$1"
  run_host fxp load "$(host_path "$plugin")" "$(host_path "$2")" |
    grep -Ev 'libtarvo\.so|Tarvo\.dll|^loaded program' | tr -d '\r'
}

case "$mode" in
  save)
    b=$2
    use_build "$b"
    file=$TARVO_E2E_OUT/program-$b.fxp
    run_host fxp save "$(host_path "$plugin")" "$(host_path "$file")" "${params[@]}" >/dev/null ||
      fail "$b: fxp save failed"
    [ -s "$file" ] || fail "$b: the program file is empty"
    [ "$(head -c 4 "$file")" = CcnK ] || fail "$b: no CcnK magic"
    [ "$(dd if="$file" bs=1 skip=8 count=4 2>/dev/null)" = FPCh ] || fail "$b: not an opaque-chunk program"
    [ "$(dd if="$file" bs=1 skip=16 count=4 2>/dev/null)" = VrTz ] || fail "$b: wrong plug-in identifier"
    length=$(stat -c %s "$file")
    [ "$(be32 "$file" 56)" -eq $((length - 60)) ] || fail "$b: the chunk size does not fill the file"
    [ "$(be32 "$file" 4)" -eq $((length - 8)) ] || fail "$b: the byte size is not the rest of the file"
    # The variant other writers make: byte size 0, one program.
    variant=$TARVO_E2E_OUT/program-$b.zero.fxp
    cp "$file" "$variant"
    printf '\0\0\0\0' | dd of="$variant" bs=1 seek=4 conv=notrunc 2>/dev/null
    printf '\0\0\0\1' | dd of="$variant" bs=1 seek=24 conv=notrunc 2>/dev/null
    echo "e2e: $b writes a standard program file"
    ;;
  load)
    target=$2
    source_build=$3
    file=$TARVO_E2E_OUT/program-$source_build.fxp
    [ -s "$file" ] || fail "the program file of $source_build is missing"
    # Each load test has its own copy of the source build's table (they run in parallel).
    own=$TARVO_E2E_OUT/fxp-$source_build-on-$source_build.for-$target.txt
    info_after_load "$source_build" "$file" >"$own" || fail "$source_build refused its own program file"
    for f in "$file" "$TARVO_E2E_OUT/program-$source_build.zero.fxp"; do
      info_after_load "$target" "$f" >"$TARVO_E2E_OUT/fxp-$source_build-on-$target.txt" ||
        fail "$target refused $(basename "$f")"
      diff -u "$own" "$TARVO_E2E_OUT/fxp-$source_build-on-$target.txt" ||
        fail "$(basename "$f") loads differently on $target"
    done
    echo "e2e: the program file of $source_build loads on $target as on $source_build"
    ;;
  *) fail "fxp.sh: unknown mode $mode" ;;
esac
