#!/usr/bin/env bash
# chunk.sh save <build>: the build saves its bank and program chunks (with a few parameters
#   moved away from their defaults) and reads each back: a save after the load gives the
#   same bytes.
# chunk.sh load <target> <source>: the target build loads the source build's chunks and
#   shows the same parameter table as the source build does after loading them itself.
source "$(dirname "$0")/lib.sh"
mode=$1
params=(--param 0=0.25 --param 5=0.75 --param 20=0.4)

# info_after_load <build> <chunk file> <form option...>: the table printed after the load,
# without the lines that name the library file.
info_after_load() {
  use_build "$1"
  run_host chunk load "$(host_path "$plugin")" "$(host_path "$2")" "${@:3}" |
    grep -Ev 'libtarvo\.so|Tarvo\.dll' | tr -d '\r'
}

case "$mode" in
  save)
    b=$2
    use_build "$b"
    p=$(host_path "$plugin")
    for form in bank program; do
      opt=()
      [ "$form" = program ] && opt=(--program)
      file=$TARVO_E2E_OUT/chunk-$b.$form
      again=$TARVO_E2E_OUT/chunk-$b.$form.again
      run_host chunk save "$p" "$(host_path "$file")" "${opt[@]}" "${params[@]}" >/dev/null ||
        fail "$b: chunk save ($form) failed"
      [ -s "$file" ] || fail "$b: the $form chunk is empty"
      run_host chunk save "$p" "$(host_path "$again")" "${opt[@]}" --chunk "$(host_path "$file")" \
        >/dev/null || fail "$b: chunk save after loading the $form chunk failed"
      cmp "$file" "$again" || fail "$b: the $form chunk changed after a load and a save"
    done
    echo "e2e: $b saves bank and program chunks that read back to the same bytes"
    ;;
  load)
    target=$2
    source_build=$3
    for form in bank program; do
      opt=()
      [ "$form" = program ] && opt=(--program)
      file=$TARVO_E2E_OUT/chunk-$source_build.$form
      [ -s "$file" ] || fail "the $form chunk of $source_build is missing"
      # The source's own reading, in a file of this test alone (the load tests run in
      # parallel, several of them over the same source).
      own=$TARVO_E2E_OUT/chunk-$source_build-on-$source_build-for-$target.$form.txt
      info_after_load "$source_build" "$file" "${opt[@]}" >"$own" ||
        fail "$source_build refused its own $form chunk"
      info_after_load "$target" "$file" "${opt[@]}" \
        >"$TARVO_E2E_OUT/chunk-$source_build-on-$target.$form.txt" ||
        fail "$target refused the $form chunk of $source_build"
      diff -u "$own" "$TARVO_E2E_OUT/chunk-$source_build-on-$target.$form.txt" ||
        fail "the $form chunk of $source_build loads differently on $target"
    done
    echo "e2e: the chunks of $source_build load on $target as on $source_build"
    ;;
  *) fail "chunk.sh: unknown mode $mode" ;;
esac
