#!/usr/bin/env bash
# The built program under Wine, on a virtual display, with the stand-in for
# PowerPoint registered and its Open hung for two minutes: Start is pressed,
# and while the program waits for Open the window is closed. The program must
# end at once (well before Open answers), with exit code 0, and make no
# further call to PowerPoint. The bounds leave room for a busy machine: each
# only ends a run that has failed anyway.
#
#   close-while-waiting.sh PREFIX Tamberlyn.exe POWERPNT.exe
# (run under xvfb-run).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
prefix=${1:?Wine prefix}
program=${2:?program}
powerpnt=${3:?stand-in POWERPNT.EXE}

bash "$here/wine-prefix.sh" "$prefix"
export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# A server left from a suite on another display (or none) must end first.
wineserver -w
windows_path() { echo "Z:${1//\//\\}"; }
work=$(mktemp -d "${TMPDIR:-/tmp}/close-while-waiting.XXXXXX")
log=$work/calls.txt
mkdir -p "$work/out"
standin_key='HKCU\Software\Tamberlyn Tests\PowerPoint Stand-In'
started=
fail() {
    echo "FAIL: $*"
    [ -f "$log" ] && { echo "stand-in record:"; cat "$log"; }
    exit 1
}
finish() {
    [ -n "$started" ] && kill "$started" 2>/dev/null
    # The stand-in's Open is still hung: end it with the prefix.
    wineserver -k 2>/dev/null || true
    rm -rf "$work"
}
trap finish EXIT

bash "$here/register-standins.sh" "$prefix" "$powerpnt"
wine reg add "$standin_key" /v Log /d "$(windows_path "$log")" /f >/dev/null
wine reg add "$standin_key" /v HangOpen /t REG_DWORD /d 120000 /f >/dev/null
wine reg add 'HKCU\Software\VB and VBA Program Settings\Varnolt\Tamberlyn' /v 'Output Folder' \
    /d "$(windows_path "$work/out")\\" /f >/dev/null

# Wine now and then never completes the first activation of an
# out-of-process server after its server has started; the start-up check then
# gives up and says that PowerPoint is missing. A restarted server does not do
# that again: one more try.
for attempt in 1 2; do
    wine "$(windows_path "$program")" &
    started=$!
    window=$(timeout 120 xdotool search --sync --onlyvisible --name '^Tamberlyn$' | head -n 1) \
        || fail "the main window did not come up"
    for _ in $(seq 1 20); do
        size=$(xwininfo -id "$window" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}')
        [ "$size" = 536x680 ] && break
        sleep 0.5
    done
    [ "$size" = 536x680 ] && break
    echo "attempt $attempt: a $size window came up instead of the main window (Wine's first activation); again"
    kill "$started" 2>/dev/null || true
    wait "$started" 2>/dev/null || true
    started=
    wineserver -k 2>/dev/null || true
    rm -f "$log"
    [ "$attempt" -eq 1 ] || fail "the main window did not come up twice"
done
# The list has the focus: pick its first entry, then Start (next in the tab order).
xdotool key --window "$window" Home
xdotool key --window "$window" Tab
xdotool key --window "$window" space
for _ in $(seq 1 240); do
    grep -q ' Open ' "$log" 2>/dev/null && break
    sleep 0.5
done
grep -q ' Open ' "$log" || fail "Start did not get as far as Open"
echo "Open is hung; closing the window"
closed=$SECONDS
# The window may be gone before the last key is sent: what counts is the end.
xdotool key --window "$window" alt+F4 || true
for _ in $(seq 1 120); do
    kill -0 "$started" 2>/dev/null || break
    sleep 0.25
done
kill -0 "$started" 2>/dev/null && fail "the program did not end within 30 s of closing its window"
code=0
wait "$started" || code=$?
started=
echo "ended $((SECONDS - closed)) s after the close, exit code $code"
[ "$code" -eq 0 ] || fail "exit code $code"
grep -q ' Open answered' "$log" && fail "the program waited for Open to answer"
grep -q ' Visible ' "$log" && fail "a step after Open still ran"
echo "PASS: closed while Open was hung, the program ended at once"
