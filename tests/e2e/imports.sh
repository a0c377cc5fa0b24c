#!/usr/bin/env bash
# imports.sh <build>: what the built binaries need from the system.
#   Windows: the plug-in and the host import nothing but Windows system DLLs (no
#   libstdc++, libgcc or winpthread DLL that a user's machine would lack), and the plug-in
#   exports its entry point as VSTPluginMain and as main.
#   Linux: the plug-in needs only the C and C++ runtimes, libpng, zlib and libX11 (the
#   editor's window), and exports only the entry points.
source "$(dirname "$0")/lib.sh"
use_build "$1"
case "$build" in
  windows-x64) objdump=x86_64-w64-mingw32-objdump ;;
  windows-x86) objdump=i686-w64-mingw32-objdump ;;
  linux-x64)
    # Linux: the C and C++ runtimes, libpng, zlib and libX11 only, and exactly the two
    # entry points exported.
    needed=$(objdump -p "$plugin" | sed -n 's/^ *NEEDED *//p')
    while read -r lib; do
      [[ $lib =~ ^(libc|libm|libstdc\+\+|libgcc_s|libpthread|libdl|ld-linux-x86-64|libpng16|libz|libX11)\.so ]] ||
        fail "$plugin needs $lib"
    done <<<"$needed"
    defined=$(nm -D --defined-only "$plugin" | awk '{print $3}' | sort | tr '\n' ' ')
    [ "$defined" = "VSTPluginMain main " ] ||
      fail "$plugin exports '$defined' instead of just VSTPluginMain and main"
    echo "e2e: libtarvo.so needs only:" $needed "and exports VSTPluginMain and main"
    exit 0 ;;
esac
command -v "$objdump" >/dev/null || fail "$objdump not installed (scripts/setup.sh)"
system='^(kernel32|user32|gdi32|advapi32|winmm|comdlg32|comctl32|shell32|shlwapi|ole32|oleaut32|uuid|msvcrt|ucrtbase|ntdll|version|imm32|uxtheme|dwmapi|gdiplus|msimg32|ws2_32|bcrypt|crypt32|setupapi|api-ms-win-[a-z0-9-]+)\.dll$'
for file in "$plugin" "$host"; do
  imports=$("$objdump" -p "$file" | sed -n 's/^[[:space:]]*DLL Name: //p')
  [ -n "$imports" ] || fail "$file: no import table found"
  while read -r dll; do
    lower=$(echo "$dll" | tr 'A-Z' 'a-z')
    [[ $lower =~ $system ]] || fail "$file imports $dll, which is not a Windows system DLL"
  done <<<"$imports"
  echo "e2e: $(basename "$file") ($build) imports only:" $imports
done
exports=$("$objdump" -p "$plugin" | sed -n '/^\[Ordinal\/Name Pointer\] Table/,/^$/p')
for name in VSTPluginMain main; do
  grep -Eq "\] $name\$" <<<"$exports" || fail "$plugin does not export $name"
done
echo "e2e: $(basename "$plugin") ($build) exports VSTPluginMain and main"
