#!/usr/bin/env bash
# The installer under Wine, on a virtual display: a silent install into a
# fresh prefix; the installed program started without PowerPoint (only the
# not-installed message, then it ends) and with the stand-ins for PowerPoint
# registered (its main window comes up); then a silent uninstall, which must
# remove everything it installed and leave the user's settings alone.
#
#   installer-test.sh SETUP.exe PREFIX STANDIN_POWERPNT.exe
# (run under xvfb-run).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
setup=${1:?setup executable}
prefix=${2:?Wine prefix}
powerpnt=${3:?stand-in POWERPNT.EXE}

export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
rm -rf "$prefix" "$prefix.lock"
bash "$here/wine-prefix.sh" "$prefix"
program_folder="$prefix/drive_c/Program Files/Tamberlyn"
shortcut="$prefix/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Tamberlyn.lnk"
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Tamberlyn'
settings_key='HKCU\Software\VB and VBA Program Settings\Varnolt\Tamberlyn'
fail() { echo "FAIL: $*"; exit 1; }
started=
finish() {
    [ -n "$started" ] && kill "$started" 2>/dev/null
    wineserver -k 2>/dev/null || true
}
trap finish EXIT

echo "== silent install"
wine "$setup" /S
for file in Tamberlyn.exe templates.dat HAND-M.CUR x/o.cjs Uninstall.exe; do
    [ -f "$program_folder/$file" ] || fail "$file was not installed"
done
[ -f "$shortcut" ] || fail "no Start menu entry"
cmp -s "$program_folder/templates.dat" "$(dirname "$setup")/templates.dat" || fail "templates.dat differs"
wine reg query "$uninstall_key" /v DisplayVersion | grep -q '7\.00' || fail "not registered for removal"
echo "installed: $(cd "$program_folder" && find . -type f | sort | tr '\n' ' ')"

echo "== without PowerPoint: only the not-installed message, then the end"
wine 'C:\Program Files\Tamberlyn\Tamberlyn.exe' &
started=$!
box=$(timeout 120 xdotool search --sync --onlyvisible --name '^Tamberlyn$' | head -n 1) \
    || fail "no message came up"
sleep 1
size=$(xwininfo -id "$box" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}')
echo "message box: $size"
[ "$size" != 536x680 ] || fail "the main window came up"
[ "$(xdotool search --onlyvisible --name '^Tamberlyn$' | wc -l)" -eq 1 ] || fail "more than the message is shown"
xdotool key --window "$box" Return
for _ in $(seq 1 60); do
    kill -0 "$started" 2>/dev/null || break
    sleep 0.5
done
kill -0 "$started" 2>/dev/null && fail "the program did not end after the message"
code=0
wait "$started" || code=$?
started=
[ "$code" -eq 0 ] || fail "the program ended with exit code $code"
echo "ended with exit code 0"
wineserver -w

bash "$here/register-standins.sh" "$prefix" "$powerpnt"
echo "== with the stand-ins registered, the installed program starts"
wine 'C:\Program Files\Tamberlyn\Tamberlyn.exe' &
started=$!
window=$(timeout 120 xdotool search --sync --onlyvisible --name '^Tamberlyn$' | head -n 1) \
    || fail "the main window did not come up"
echo "main window: X window $window, $(xwininfo -id "$window" | grep -E 'Width|Height' | tr -s ' ' | tr '\n' ' ')"
kill "$started"
wait "$started" 2>/dev/null || true
started=
wineserver -w
# Start-up stored the output folder: the desktop with its backslash.
stored=$(wine reg query "$settings_key" /v 'Output Folder' | tr -d '\r')
echo "$stored"
grep -q 'REG_SZ *C:\\users\\.*\\Desktop\\$' <<<"$stored" || fail "start-up did not store the output folder"

echo "== silent uninstall"
wine 'C:\Program Files\Tamberlyn\Uninstall.exe' /S
# The uninstaller runs from a copy of itself and returns at once.
for _ in $(seq 1 120); do
    [ -e "$program_folder" ] || break
    sleep 0.5
done
[ -e "$program_folder" ] && fail "the program folder is still there: $(find "$program_folder")"
[ -e "$shortcut" ] && fail "the Start menu entry is still there"
wine reg query "$uninstall_key" >/dev/null 2>&1 && fail "the uninstall entry is still there"
wine reg query "$settings_key" /v 'Output Folder' >/dev/null || fail "the user's settings were removed"
echo "PASS: installed, started, uninstalled; the user's settings stay"
