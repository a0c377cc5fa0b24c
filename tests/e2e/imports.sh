#!/usr/bin/env bash
# imports.sh <build>: the Windows plug-in and host import nothing but Windows system DLLs
# (no libstdc++, libgcc or winpthread DLL that a user's machine would lack).
source "$(dirname "$0")/lib.sh"
use_build "$1"
case "$build" in
  windows-x64) objdump=x86_64-w64-mingw32-objdump ;;
  windows-x86) objdump=i686-w64-mingw32-objdump ;;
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
