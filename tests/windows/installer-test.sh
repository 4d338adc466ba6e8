#!/usr/bin/env bash
# The installer under Wine, on a virtual display: an older version installed
# silently into a fresh prefix, then this one over it (an upgrade in place
# that keeps the user's settings); the installed program started without
# PowerPoint (only the not-installed message, then it ends) and with the
# stand-ins for PowerPoint registered (its main window comes up); while it
# runs, neither the setup nor the uninstaller changes anything (silent: exit
# code 32; interactive: a box asks to close it); the installed uninstaller's
# signature, when the build is signed; then a silent uninstall,
# which must remove everything it installed and leave the user's settings
# alone.
#
#   installer-test.sh SETUP.exe PREFIX STANDIN_POWERPNT.exe SCRIPT.nsi ICON.ico
# (run under xvfb-run). The older version is made here from SCRIPT.nsi, with
# a templates.dat of its own.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
setup=${1:?setup executable}
prefix=${2:?Wine prefix}
powerpnt=${3:?stand-in POWERPNT.EXE}
script=${4:?installer script}
icon=${5:?icon}
build_dir=$(cd "$(dirname "$setup")" && pwd)

export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
rm -rf "$prefix" "$prefix.lock"
bash "$here/wine-prefix.sh" "$prefix" || { echo "FAIL: the Wine prefix could not be made"; exit 1; }
program_folder="$prefix/drive_c/Program Files/Tamberlyn"
shortcut="$prefix/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Tamberlyn.lnk"
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Tamberlyn'
settings_key='HKCU\Software\VB and VBA Program Settings\Varnolt\Tamberlyn'
fail() { echo "FAIL: $*"; exit 1; }
work=$(mktemp -d)
started=
finish() {
    [ -n "$started" ] && kill "$started" 2>/dev/null
    wineserver -k 2>/dev/null || true
    rm -rf "$work"
}
trap finish EXIT
# What an install left: every file with its size and time, and the entry
# for removal.
state() {
    (cd "$program_folder" && find . -type f -printf '%P %s %T@\n' | sort)
    wine reg query "$uninstall_key" 2>/dev/null | tr -d '\r' | sort
}
value() { wine reg query "$1" /v "$2" 2>/dev/null | tr -d '\r' | awk -v name="$2" '$1 == name {print $3}'; }
# A window's size as WIDTHxHEIGHT.
window_size() { xwininfo -id "$1" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}'; }

echo "== the setup's own manifest: themed pages, sharp at every scale"
manifest=$(grep -ao '<assembly.*</assembly>' "$setup" | head -n 1)
grep -q 'name="Microsoft.Windows.Common-Controls" version="6.0.0.0"' <<<"$manifest" \
    || fail "the setup's pages are not themed: no common controls 6 in its manifest"
grep -q '<dpiAware[^>]*>true</dpiAware>' <<<"$manifest" || fail "the setup is not DPI-aware"

echo "== an older version, installed silently"
older=$work/older
mkdir -p "$older/x"
cp "$build_dir/Tamberlyn.exe" "$build_dir/HAND-M.CUR" "$older/"
cp "$build_dir/x/o.cjs" "$older/x/"
echo "the older version's archive" >"$older/templates.dat"
makensis -V2 -DPROGRAM_FOLDER="$older" -DOUTFILE="$work/Tamberlyn-6.00-setup.exe" -DVERSION=6.00 -DICON="$icon" \
    "$script" >/dev/null
wine "$work/Tamberlyn-6.00-setup.exe" /S
[ "$(value "$uninstall_key" DisplayVersion)" = 6.00 ] || fail "the older version was not installed"
# The user's own setting, from using the older version.
wine reg add "$settings_key" /v LastFolderDot /t REG_SZ /d 'E:\Decks\Older' /f >/dev/null

echo "== this version over it, silently"
wine "$setup" /S
for file in Tamberlyn.exe templates.dat HAND-M.CUR x/o.cjs Uninstall.exe; do
    [ -f "$program_folder/$file" ] || fail "$file was not installed"
done
[ -f "$shortcut" ] || fail "no Start menu entry"
# The uninstaller the setup wrote carries the same signature as the setup,
# when the build was signed with the tests' certificate.
if [ -f "$build_dir/signing/cert.pem" ]; then
    bash "$here/check-signatures.sh" "$build_dir/signing/cert.pem" "$program_folder/Uninstall.exe" \
        || fail "the installed Uninstall.exe is not signed"
fi
cmp -s "$program_folder/templates.dat" "$build_dir/templates.dat" || fail "templates.dat was not replaced"
cmp -s "$program_folder/Tamberlyn.exe" "$build_dir/Tamberlyn.exe" || fail "Tamberlyn.exe differs"
[ "$(value "$uninstall_key" DisplayVersion)" = 7.00 ] || fail "the entry for removal is not this version's"
[ "$(wine reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall' | grep -ci tamberlyn)" -eq 1 ] \
    || fail "more than one entry for removal"
[ "$(value "$settings_key" LastFolderDot)" = 'E:\Decks\Older' ] || fail "the upgrade changed the user's settings"
# EstimatedSize: KiB, as the folder's files hold.
estimated=$(( $(value "$uninstall_key" EstimatedSize) ))
on_disk=$(find "$program_folder" -type f -printf '%s\n' | awk '{sum += $1} END {print int(sum / 1024)}')
echo "estimated size $estimated KiB, files $on_disk KiB"
[ "$estimated" -gt 0 ] && [ $(( estimated - on_disk )) -le 2 ] && [ $(( on_disk - estimated )) -le 2 ] \
    || fail "EstimatedSize $estimated KiB does not match the $on_disk KiB installed"
echo "installed: $(cd "$program_folder" && find . -type f | sort | tr '\n' ' ')"

echo "== without PowerPoint: only the not-installed message, then the end"
wine 'C:\Program Files\Tamberlyn\Tamberlyn.exe' &
started=$!
box=$(timeout 120 xdotool search --sync --onlyvisible --name '^Tamberlyn$' | head -n 1) \
    || fail "no message came up"
size=$(window_size "$box")
echo "message box: $size"
[ "$size" != 536x680 ] || fail "the main window came up"
[ "$(xdotool search --onlyvisible --name '^Tamberlyn$' | wc -l)" -eq 1 ] || fail "more than the message is shown"
xdotool key --window "$box" Return
# Bounds here and below leave room for a busy machine: they only end a run
# that has failed anyway.
for _ in $(seq 1 240); do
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

echo "== while it runs, neither setup nor uninstaller changes anything"
before=$(state)
code=0
wine "$setup" /S || code=$?
[ "$code" -eq 32 ] || fail "the silent setup ended with exit code $code over a running Tamberlyn, not 32"
[ "$(state)" = "$before" ] || fail "the silent setup changed the installation while Tamberlyn ran"
# Run in place, so that its exit code is its own: "_?=" must follow a space,
# and Wine quotes an argument with spaces, so the folder's short name.
short=$(winepath -s 'C:\Program Files\Tamberlyn' | tr -d '\r')
code=0
wine "$short\\Uninstall.exe" /S "_?=$short" || code=$?
[ "$code" -eq 32 ] || fail "the silent uninstaller ended with exit code $code while Tamberlyn ran, not 32"
[ "$(state)" = "$before" ] || fail "the silent uninstaller changed the installation while Tamberlyn ran"
echo "silent setup and uninstaller: exit code 32, nothing changed"
# Interactively a box asks to close it; Cancel leaves everything as it was.
wine "$setup" &
asking=$!
box=$(timeout 120 xdotool search --sync --onlyvisible --name '^Tamberlyn Setup$' | head -n 1) \
    || fail "the setup did not ask to close Tamberlyn"
size=$(window_size "$box")
echo "asked in a box of $size"
xdotool key --window "$box" Escape
code=0
wait "$asking" || code=$?
[ "$code" -eq 32 ] || fail "the setup cancelled over a running Tamberlyn ended with exit code $code, not 32"
[ "$(state)" = "$before" ] || fail "the cancelled setup changed the installation"
echo "interactive setup: asked, cancelled with exit code 32, nothing changed"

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
for _ in $(seq 1 240); do
    [ -e "$program_folder" ] || break
    sleep 0.5
done
[ -e "$program_folder" ] && fail "the program folder is still there: $(find "$program_folder")"
[ -e "$shortcut" ] && fail "the Start menu entry is still there"
wine reg query "$uninstall_key" >/dev/null 2>&1 && fail "the uninstall entry is still there"
wine reg query "$settings_key" /v 'Output Folder' >/dev/null || fail "the user's settings were removed"
[ "$(value "$settings_key" LastFolderDot)" = 'E:\Decks\Older' ] || fail "the user's settings were changed"
echo "PASS: upgraded in place, started, refused while running, uninstalled; the user's settings stay"
