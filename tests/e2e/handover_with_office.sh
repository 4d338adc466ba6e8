#!/usr/bin/env bash
# Drives the built program as a person would, with the real LibreOffice, on a
# virtual display with a window manager (openbox), and an office profile of
# the test's own:
#   1. press "Start Creating Sample Presentation" with no office running: the
#      office's window titled with the template's file name is mapped before
#      "Done." appears, and the box is stacked above it; the written file is
#      entry 1 of templates.dat byte for byte; nothing else was shown.
#   2. press it again: the running office is reused (still one office), and
#      the second window is there before "Done."; closing the program's window
#      ends it cleanly and leaves the office and its windows open.
#   3. a program folder whose archive holds something that is no
#      presentation: the file is written, the office reports it cannot load
#      it at line 120, its window comes forward over another program's
#      window that covered it, and "Done." follows above it.
#   4. the same with no office running: the office started for it shows no
#      document, so its Start Center comes forward instead.
# Every process the test started is ended: the program by its id, the office
# by its profile folder.
# Usage: tools/with-xvfb.sh --wm handover_with_office.sh <path of the tamberlyn executable>
set -euo pipefail

exe=$(readlink -f "$1")
program_folder=$(dirname "$exe")
here=$(dirname "$(readlink -f "$0")")

command -v soffice >/dev/null || { echo "SKIP: LibreOffice is not installed"; exit 0; }

work=$(mktemp -d)
profile="$work/profile"
# shellcheck source=officeprocesses.sh
source "$here/officeprocesses.sh"
# shellcheck source=programwindows.sh
source "$here/programwindows.sh"
pid=
other=
cleanup() {
    set +e
    [ -n "$pid" ] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
    [ -n "$other" ] && kill "$other" 2>/dev/null && wait "$other" 2>/dev/null
    # The office lives on after the program, as it does for a person; it is
    # ours by its profile. Closed as a person would (Ctrl+Q), it leaves
    # nothing behind; ended, it may leave its pipe's socket.
    end_office
    for pipe in $(office_pipes); do rm -f "$pipe"; done
    rm -rf "$work"
}
trap cleanup EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

# The windows the window manager stacks, bottom first, as decimal ids.
stacking_order() {
    xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*# //; s/,//g' | tr ' ' '\n' \
        | while read -r id; do [ -n "$id" ] && printf '%d\n' "$id"; done
}
# Whether window $1 is mapped (viewable).
is_mapped() { xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable'; }

office_count() { office_pids | grep -c . || true; }

office_windows() {
    local id
    for id in $(xdotool search --name "^$(sed 's/[.]/[.]/g' <<<"$1") - LibreOffice Impress\$" 2>/dev/null); do
        is_mapped "$id" && echo "$id"
    done
    return 0
}

# The office's Start Center windows that are mapped.
start_centers() {
    local id
    for id in $(xdotool search --name '^LibreOffice$' 2>/dev/null); do
        is_mapped "$id" && echo "$id"
    done
    return 0
}

# Fails unless window $2 is stacked above window $1; $3 names the pair.
stacked_above() {
    local order below_at above_at
    order=$(stacking_order)
    below_at=$(grep -nx "$1" <<<"$order" | cut -d: -f1)
    above_at=$(grep -nx "$2" <<<"$order" | cut -d: -f1)
    [ -n "$below_at" ] && [ -n "$above_at" ] && [ "$above_at" -gt "$below_at" ] \
        || fail "$3 (stacking: $(tr '\n' ' ' <<<"$order"))"
}

# The window stacked highest of those given in $1 (one a line).
highest_of() {
    local id highest=
    for id in $(stacking_order); do
        grep -qx "$id" <<<"$1" && highest=$id
    done
    echo "$highest"
}

# Presses the start button and waits for the first box. Fails when the box
# comes before a mapped office window titled "$1" (when given), or below it.
# Leaves the box's id in $box and the time it took in $took_ms.
press_start_and_wait() {
    local title=$1 expect_windows=${2:-1} start deadline
    start=$(now_ms)
    # "Start Creating Sample Presentation": 8,645 520 x 27 in the client area.
    xdotool mousemove --window "$main_window" 268 658 click 1
    deadline=$((SECONDS + 90))
    box=
    until box=$(message_box); do
        [ $SECONDS -lt $deadline ] || fail "no box after pressing the start button"
        sleep 0.02
    done
    took_ms=$(($(now_ms) - start))
    [ -z "$title" ] && return 0
    local windows
    windows=$(office_windows "$title")
    [ "$(grep -c . <<<"$windows" || true)" -ge "$expect_windows" ] \
        || fail "\"$(xdotool getwindowname "$box")\" appeared before the office's window \"$title - LibreOffice Impress\""
    local order box_at window_at id
    order=$(stacking_order)
    box_at=$(grep -nx "$box" <<<"$order" | cut -d: -f1)
    [ -n "$box_at" ] || fail "the box is not among the managed windows"
    for id in $windows; do
        window_at=$(grep -nx "$id" <<<"$order" | cut -d: -f1)
        [ -n "$window_at" ] && [ "$box_at" -gt "$window_at" ] \
            || fail "the box is not stacked above the office's window (stacking: $(tr '\n' ' ' <<<"$order"))"
    done
}

# Answers the error report in $box and waits for the box that follows it,
# which must be "Done."; leaves it in $box.
answer_report_until_done() {
    local reported=$box deadline=$((SECONDS + 30))
    answer "$box"
    until box=$(message_box) && [ "$box" != "$reported" ]; do
        [ $SECONDS -lt $deadline ] || fail "nothing followed the error report"
        sleep 0.05
    done
    [ "$(box_caption "$box")" = Tamberlyn ] || fail "a second report followed the first: \"$(box_caption "$box")\""
}

export HOME="$work/home" XDG_CONFIG_HOME="$work/config"
export TAMBERLYN_OFFICE_PROFILE="file://$profile"
mkdir -p "$HOME/Desktop"

# 1. The first creation starts the office.
"$exe" &
pid=$!
wait_for_main_window
[ "$(office_count)" -eq 0 ] || fail "an office was running before the first creation"
# Start-up loads nothing of the office: the automation module comes at the
# first creation.
grep -qE 'libuno_|tamberlyn-uno' "/proc/$pid/maps" && fail "start-up loaded the office's libraries"
output="$HOME/Desktop/Blue and Purple Rays.potx"
press_start_and_wait "Blue and Purple Rays.potx"
[ "$(box_caption "$box")" = Tamberlyn ] || fail "the first box is not \"Done.\" but \"$(box_caption "$box")\""
echo "first creation, office not running: \"Done.\" after $took_ms ms"
read -r length position < <(od -An -t d4 -j 6 -N 8 "$program_folder/templates.dat")
cmp <(tail -c +"$position" "$program_folder/templates.dat" | head -c "$length") "$output" \
    || fail "the written file is not entry 1 of templates.dat"
answer "$box"
grep -q 'tamberlyn-uno' "/proc/$pid/maps" || fail "the automation module is not loaded after a creation"
[ "$(office_count)" -ge 1 ] || fail "no office of the test's profile is running"
offices=$(office_pids | sort | tr '\n' ' ')

# 2. The second creation reaches the running office.
sleep 0.5
press_start_and_wait "Blue and Purple Rays.potx" 2
[ "$(box_caption "$box")" = Tamberlyn ] || fail "the second box is not \"Done.\" but \"$(box_caption "$box")\""
echo "second creation, office running: \"Done.\" after $took_ms ms"
answer "$box"
sleep 0.5
[ "$(office_pids | sort | tr '\n' ' ')" = "$offices" ] || fail "the second creation started another office"
# Closed through the window manager, the program ends cleanly with the office's
# libraries loaded, and leaves the office and its windows as they are.
xdotool windowactivate --sync "$main_window" key alt+F4 >/dev/null 2>&1 || true
for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$pid" 2>/dev/null && fail "the program did not end when its window was closed"
status=0
wait "$pid" || status=$?
pid=
[ "$status" -eq 0 ] || fail "the program ended with status $status after its window was closed"
[ "$(office_pids | sort | tr '\n' ' ')" = "$offices" ] || fail "the office ended with the program"
[ "$(office_windows "Blue and Purple Rays.potx" | grep -c . || true)" -ge 2 ] || fail "the office's windows closed"

# 3. An archive entry that is no presentation: written, then refused by the office.
broken="$work/broken-program"
mkdir -p "$broken/x"
cp "$exe" "$program_folder/tamberlyn-uno.so" "$program_folder/HAND-M.CUR" "$broken/"
cp "$program_folder/x/o.cjs" "$broken/x/"
junk='These are words, not a presentation.'
# A little-endian 32-bit integer.
le32() { printf "$(printf '\\x%02x\\x%02x\\x%02x\\x%02x' $(($1 & 255)) $(($1 >> 8 & 255)) $(($1 >> 16 & 255)) $(($1 >> 24 & 255)))"; }
# One entry: EntryCount 1, ArchiveLength, DataLength, DataPosition 31, a label.
{
    printf '\001\000'
    le32 $((30 + ${#junk}))
    le32 ${#junk}
    le32 31
    printf 'words%11s' ''
    printf '%s' "$junk"
} >"$broken/templates.dat"
[ "$(stat -c %s "$broken/templates.dat")" -eq $((30 + ${#junk})) ] || fail "the test's archive is malformed"
export HOME="$work/home2" XDG_CONFIG_HOME="$work/config2"
mkdir -p "$HOME/Desktop"
shown_before=$(office_windows "Blue and Purple Rays.potx" | grep -c . || true)
"$broken/tamberlyn" &
pid=$!
wait_for_main_window
# Another program's window over the office's, away from the start button.
LC_ALL=C xmessage -geometry +1000+900 -title "Another program" "Another program" &
other=$!
other_window=
for _ in $(seq 100); do
    other_window=$(xdotool search --onlyvisible --name '^Another program$' 2>/dev/null | head -n 1 || true)
    [ -n "$other_window" ] && break
    sleep 0.05
done
[ -n "$other_window" ] || fail "the other program's window did not appear"
xdotool windowactivate --sync "$other_window" >/dev/null 2>&1 || true
stacked_above "$(highest_of "$(office_windows "Blue and Purple Rays.potx")")" "$other_window" \
    "the other program's window is not over the office's"
# Exactly one report, then "Done.": only the loading failed (a failure to
# reach the office would be reported at 118, 120 and 122). Which line a
# failure is reported at is seen in tst_impressprogram and tst_officeautomation.
press_start_and_wait ""
[ "$(box_caption "$box")" = "Application Error" ] || fail "no error report, but \"$(box_caption "$box")\""
[ "$(cat "$HOME/Desktop/Blue and Purple Rays.potx")" = "$junk" ] || fail "the file was not written"
[ "$(office_windows "Blue and Purple Rays.potx" | grep -c . || true)" -eq "$shown_before" ] \
    || fail "the office shows a file it cannot load"
answer_report_until_done
# Line 122: the office's window the user had in front came forward, over the
# other program's, and no other window of the office opened. "Done." comes
# forward with the main window, above it.
front=$(highest_of "$(office_windows "Blue and Purple Rays.potx")")
[ -n "$front" ] || fail "the office's windows are gone"
stacked_above "$other_window" "$front" "the office's window did not come forward"
stacked_above "$front" "$box" "\"Done.\" is not stacked above the office's window"
[ -z "$(start_centers)" ] || fail "a Start Center opened although the office shows documents"
answer "$box"
sleep 0.5
message_box >/dev/null && fail "a further box followed \"Done.\""
kill "$pid" && wait "$pid" 2>/dev/null || true
pid=

# 4. The same, with no office running: the one started shows no document, and
# brings its Start Center forward instead.
end_office
[ -z "$(office_pids)" ] || fail "the office did not end"
export HOME="$work/home3" XDG_CONFIG_HOME="$work/config3"
mkdir -p "$HOME/Desktop"
"$broken/tamberlyn" &
pid=$!
wait_for_main_window
press_start_and_wait ""
[ "$(box_caption "$box")" = "Application Error" ] || fail "no error report, but \"$(box_caption "$box")\""
answer_report_until_done
start_center=$(start_centers)
[ "$(grep -c . <<<"$start_center" || true)" -eq 1 ] || fail "not one Start Center but: ${start_center:-none}"
stacked_above "$other_window" "$start_center" "the Start Center did not come forward"
stacked_above "$start_center" "$box" "\"Done.\" is not stacked above the Start Center"
[ -z "$(office_windows "Blue and Purple Rays.potx")" ] || fail "the office shows a document"
echo "office without a document: its Start Center came forward"
answer "$box"
sleep 0.5
message_box >/dev/null && fail "a further box followed \"Done.\""
echo "PASS"
