#!/usr/bin/env bash
# Registers the stand-in for PowerPoint in a Wine prefix as PowerPoint
# registers itself: the executable as the out-of-process automation server of
# "PowerPoint.Application" (LocalServer32 "<exe> /automation", to which COM
# adds "-Embedding" when it starts the server), and as
# POWERPNT.EXE under App Paths, where the shell finds it.
#
#   register-standins.sh PREFIX POWERPNT.exe
set -euo pipefail
export WINEPREFIX=${1:?Wine prefix} WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
powerpnt=${2:?stand-in POWERPNT.EXE}
windows_path() { echo "Z:${1//\//\\}"; }
class_id='{6F1B8C1E-2D4A-4E57-9A63-7A1D2C9B5E01}'
wine reg add 'HKCR\PowerPoint.Application\CLSID' /ve /d "$class_id" /f >/dev/null
wine reg add "HKCR\\CLSID\\$class_id\\ProgID" /ve /d PowerPoint.Application /f >/dev/null
wine reg add "HKCR\\CLSID\\$class_id\\LocalServer32" /ve \
    /d "\"$(windows_path "$powerpnt")\" /automation" /f >/dev/null
wine reg add 'HKLM\Software\Microsoft\Windows\CurrentVersion\App Paths\POWERPNT.EXE' /ve \
    /d "$(windows_path "$powerpnt")" /f >/dev/null
