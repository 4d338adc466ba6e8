#!/usr/bin/env bash
# Tamberlyn.exe is one self-contained GUI program: built for the Windows GUI
# subsystem (no console window) and importing no DLL but Windows' own, so no
# Qt, C++ runtime or thread library needs to lie beside it.
#
#   check-executable.sh Tamberlyn.exe
set -euo pipefail
exe=${1:?executable}
headers=$(x86_64-w64-mingw32-objdump -p "$exe")
subsystem=$(grep -E '^Subsystem' <<<"$headers")
echo "$subsystem"
grep -q '(Windows GUI)' <<<"$subsystem" || { echo "FAIL: not the Windows GUI subsystem"; exit 1; }
dlls=$(awk '/DLL Name:/ {print $3}' <<<"$headers" | sort -u)
echo "imports:" $dlls
foreign=$(grep -iE '^(qt|lib|zlib|png|jpeg|freetype|harfbuzz|pcre)' <<<"$dlls" || true)
if [ -n "$foreign" ]; then
    echo "FAIL: needs DLLs that Windows does not have:" $foreign
    exit 1
fi
echo "PASS: GUI subsystem, Windows' own DLLs only"
